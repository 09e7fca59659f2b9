-- Ardour without its window (ardour7-lua) on a running JACK server, with the VST3
-- (named by VESK_PLUGIN_ID); the plug-in's window is never opened.
--
-- Step "moves": two MIDI tracks carry the plug-in, every lane of both in the mode
-- VESK_MODE (Write, Touch or Latch), while the plug-in's MIDI map links controller
-- 74 to DENSITY and controller 20 to NEXT PRESET. First with the transport stopped
-- and then rolling, the JACK client VESK_CONTROLLER_RAMP plays a ramp of controller
-- 74 into the track "Ramp" and a press of controller 20 into the track "Next", and
-- the session is saved as a snapshot named after the transport ("stopped",
-- "rolling"); at the end the transport stops and the session is saved.
-- Step "preset": one track "Preset" with its lanes off picks the factory preset
-- VESK_PRESET from Ardour's own list, and the session is saved.
-- Step "reopen": opens the session VESK_SESSION_NAME ("moves" or "preset") and
-- saves it again.
-- Each finding is printed as a line "VESK key=value". The values themselves are
-- read from the saved files: Ardour's controls, and the plug-in's own state.
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local say, finish = script.say, script.finish
local dir = os.getenv ("VESK_SESSION_DIR")
local step = os.getenv ("VESK_STEP")

script.startEngine ()

if step == "reopen" then
  local session = load_session (dir, os.getenv ("VESK_SESSION_NAME"))
  assert (session, "the session did not reopen")
  say ("reopened", true)
  script.save (session)
  finish ()
  return
end

local session = script.newSession (dir, step)
local info = script.pluginInfo (os.getenv ("VESK_PLUGIN_ID"), true)

if step == "preset" then
  local route = script.newTrack (session, info, "Preset")
  script.awaitArdoursWiring (route, false)
  local plugin = route:nth_plugin (0):to_insert ():plugin (0)
  local preset = plugin:preset_by_label (os.getenv ("VESK_PRESET"))
  say ("preset.loaded", preset ~= nil and plugin:load_preset (preset))
  script.save (session)
  finish ()
  return
end

local tracks = {}
for _, name in ipairs ({ "Ramp", "Next" }) do
  tracks[name] = script.newTrack (session, info, name)
end
for _, name in ipairs ({ "Ramp", "Next" }) do
  local route = tracks[name]
  script.awaitArdoursWiring (route, false)
  -- Controllers come in through the track's input, which it plays while stopped.
  script.listenToTheInput (route)
  route:input ():disconnect_all (nil)
  local lanes = route:nth_plugin (0):to_insert ():to_automatable ()
  for parameter in lanes:all_automatable_params ():iter () do
    lanes:automation_control (parameter, false):set_automation_state (ARDOUR.AutoState[os.getenv ("VESK_MODE")])
  end
end
script.save (session)

local function decodeBase64 (text)
  local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
  local bytes, bits, count = {}, 0, 0
  for c in text:gmatch ("[%w+/]") do
    bits = (bits << 6) | (alphabet:find (c, 1, true) - 1)
    count = count + 6
    if count >= 8 then
      count = count - 8
      bytes[#bytes + 1] = string.char ((bits >> count) & 0xff)
    end
  end
  return table.concat (bytes)
end

-- The preset the plug-in on the track holds, from its state in a snapshot saved
-- for the purpose (Ardour's lanes may hold its values where they were).
local function presetOf (name)
  session:save_state ("probe", false, false, false, false, false)
  local file = io.open (dir .. "/probe.ardour")
  if not file then return nil end
  local text = file:read ("a")
  file:close ()
  local route = text:match ('<Route [^>]-name="' .. name .. '".-</Route>')
  local chunk = route and route:match ("<chunk>([^<]+)</chunk>")
  return chunk and decodeBase64 (chunk):match ('presetName="([^"]*)"')
end

local steps = { stopped = { 20, 40 }, rolling = { 40, 100 } }
for _, transport in ipairs ({ "stopped", "rolling" }) do
  if transport == "rolling" then
    session:goto_start (false)
    session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    for _ = 1, 100 do
      if session:transport_rolling () then break end
      ARDOUR.LuaAPI.usleep (100000)
    end
    say ("rolling", session:transport_rolling ())
  end
  local from, to = table.unpack (steps[transport])
  say (transport .. ".ramp.connected", script.playControllerRamp (tracks.Ramp, 74, from, to, 2))
  local before = presetOf ("Next")
  say (transport .. ".next.connected", script.playControllerRamp (tracks.Next, 20, 0, 127, 0.5))
  -- The timer carries the action out; counted, not timed.
  local after = before
  for _ = 1, 300 do
    after = presetOf ("Next")
    if after ~= before then break end
    ARDOUR.LuaAPI.usleep (100000)
  end
  say (transport .. ".preset", after)
  session:save_state (transport, false, false, false, false, false)
  say (transport .. ".saved", true)
end

session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
for _ = 1, 100 do
  if not session:transport_rolling () then break end
  ARDOUR.LuaAPI.usleep (100000)
end
say ("stopped", not session:transport_rolling ())
script.save (session)
finish ()
