-- Ardour without its window (ardour7-lua) on a running JACK server: makes a
-- session with the LV2 on a MIDI track and notes playing into it, puts MIX's lane
-- in the mode VESK_MODE ("Touch" or "Latch"), rolls the transport without touching
-- anything, then plays the lane back. Prints what Ardour's control of MIX reads,
-- the points the pass wrote into the lane, and how loud the track is before and
-- on playback, each as a line "VESK key=value".
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")
local latch = os.getenv ("VESK_MODE") == "Latch"
local function say (key, value) print ("VESK " .. key .. "=" .. tostring (value)) io.stdout:flush () end

-- The highest peak of the track's audio over a time, as a linear gain (the meter
-- lists the MIDI channels first).
local function loudest (route, seconds)
  local meter = route:peak_meter ()
  local streams = meter:input_streams ()
  local first = streams:n_midi ()
  local peak = 0
  for _ = 1, seconds * 20 do
    ARDOUR.LuaAPI.usleep (50000)
    for channel = first, first + streams:n_audio () - 1 do
      peak = math.max (peak, 10 ^ (meter:meter_level (channel, ARDOUR.MeterType.MeterPeak) / 20))
    end
  end
  return peak
end

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "no audio engine")
local session = create_session (dir, "vesk", 48000)
assert (session, "no session")
local info = ARDOUR.LuaAPI.new_plugin_info (uri, ARDOUR.PluginType.LV2)
assert (not info:isnil (), "the plug-in was not found")
local route = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                      ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                      true, info, nil, nil, 1, "Vesk", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true, false):front ()
-- Ardour wires a new track from a thread of its own: wait until it has, and a moment more.
for _ = 1, 600 do
  if route:output ():audio (0):connected () and route:output ():audio (1):connected () then break end
  ARDOUR.LuaAPI.usleep (100000)
end
ARDOUR.LuaAPI.usleep (1500000)

local controls = route:nth_plugin (0):to_insert ():to_automatable ()
local mix
for parameter in controls:all_automatable_params ():iter () do
  local control = controls:automation_control (parameter, false)
  if control:name ():match (":mix$") then mix = control end
end
assert (mix, "no lane for MIX")
say ("mix.host", mix:get_value ())

-- Notes come in through the track's input, which it plays while stopped.
route:to_track ():monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local notes = "vesk-notes"
os.execute ("timeout 90 jack_midiseq " .. notes .. " 24000 0 60 12000 0 67 12000 >/dev/null 2>&1 &")
os.execute ("for i in $(seq 600); do jack_lsp | grep -q '^" .. notes .. ":out$' && break; sleep 0.1; done")
local connected = false
for _ = 1, 100 do
  if AudioEngine:connect (notes .. ":out", route:input ():nth (0):name ()) == 0 then connected = true break end
  ARDOUR.LuaAPI.usleep (100000)
end
say ("notes.connected", connected)
say ("before.peak", loudest (route, 2))

-- A pass with the lane armed, touching nothing.
mix:set_automation_state (latch and ARDOUR.AutoState.Latch or ARDOUR.AutoState.Touch)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
loudest (route, 3)
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
for event in mix:alist ():events ():iter () do say ("written", event.value) end

-- The lane played back from the start.
mix:set_automation_state (ARDOUR.AutoState.Play)
session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
loudest (route, 1) -- what sounded before the lane took over dies away
say ("playback.peak", loudest (route, 2))
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)

close_session ()
AudioEngine:stop (false)
say ("done", true)
