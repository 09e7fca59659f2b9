-- Ardour without its window (ardour7-lua) on a running JACK server, for
-- bench/measure-lanes-memory.sh: a session with the VST3 and the LV2 each on a
-- MIDI track, four lanes of each playing (DENSITY, SIZE, PITCH, SPRAY: a point a
-- second, each lane a wave of its own), the transport rolling from the start for
-- VESK_MINUTES minutes. Ardour's resident memory (this process's, both plug-ins
-- in it) is printed once a minute, from the roll's start, as a line
-- "VESK rss=<minute> <kB>"; the plug-ins' windows are never opened.
local here = debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$")
local script = dofile (here .. "../tests/e2e/ArdourScript.lua")
local say = script.say
local dir = os.getenv ("VESK_SESSION_DIR")
local minutes = tonumber (os.getenv ("VESK_MINUTES"))
local lanes = { "DENSITY", "SIZE", "PITCH", "SPRAY" }

local function residentKilobytes ()
  local status = io.open ("/proc/self/status")
  if not status then return nil end
  for line in status:lines () do
    local kB = line:match ("^VmRSS:%s+(%d+)")
    if kB then status:close () return tonumber (kB) end
  end
  status:close ()
end

-- A point a second over the whole roll and a minute more, in the control's range.
local function playALane (session, control, wave)
  local list = control:alist ()
  local desc = control:desc ()
  local second = Temporal.timecnt_t (session:nominal_sample_rate ())
  for t = 0, (minutes + 1) * 60 do
    local phase = 0.5 + 0.5 * math.sin (t * (0.3 + 0.11 * wave))
    list:add (Temporal.timepos_t (0) + second:scale (Temporal.ratio (t, 1)), desc.lower + (desc.upper - desc.lower) * phase, false, true)
  end
  control:set_automation_state (ARDOUR.AutoState.Play)
end

script.startEngine ()
local session = script.newSession (dir, "lanes")

local vst3 = script.newTrack (session, script.pluginInfo (os.getenv ("VESK_VST3_ID"), true), "Vesk VST3")
script.awaitArdoursWiring (vst3, false)
local lv2 = script.newTrack (session, script.pluginInfo (os.getenv ("VESK_LV2_URI"), false), "Vesk LV2")
script.awaitArdoursWiring (lv2, false)

local playing = 0
for wave, name in ipairs (lanes) do
  local insert = vst3:nth_plugin (0):to_insert ()
  local index = script.parameterIndex (insert:plugin (0), name)
  if index then playALane (session, script.pluginControl (insert, index), wave) playing = playing + 1 end
  local control = script.lv2Control (lv2:nth_plugin (0):to_insert (), name:lower ())
  if control then playALane (session, control, wave + 4) playing = playing + 1 end
end
say ("lanes", playing)

session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
for _ = 1, 100 do
  if session:transport_rolling () then break end
  ARDOUR.LuaAPI.usleep (100000)
end

for minute = 0, minutes do
  if minute > 0 then ARDOUR.LuaAPI.usleep (60 * 1000000) end
  say ("rolling", session:transport_rolling ())
  say ("rss", minute .. " " .. tostring (residentKilobytes ()))
end

session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
script.finish ()
