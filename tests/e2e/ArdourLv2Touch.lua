-- Ardour without its window (ardour7-lua) on a running JACK server: makes a
-- session with the LV2 on a MIDI track and notes playing into it, puts MIX's lane
-- in the mode VESK_MODE ("Touch" or "Latch"), rolls the transport without touching
-- anything, then plays the lane back. Prints what Ardour's control of MIX reads,
-- the points the pass wrote into the lane, and how loud the track is before and
-- on playback, each as a line "VESK key=value".
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local say, loudest = script.say, script.loudest
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")
local latch = os.getenv ("VESK_MODE") == "Latch"

script.startEngine ()
local session = script.newSession (dir, "vesk")
local route = script.newTrack (session, script.pluginInfo (uri, false), "Vesk")
script.awaitArdoursWiring (route, false)

local mix = script.lv2Control (route:nth_plugin (0):to_insert (), "mix")
assert (mix, "no lane for MIX")
say ("mix.host", mix:get_value ())

-- Notes come in through the track's input, which it plays while stopped.
script.listenToTheInput (route)
say ("notes.connected", script.playNotes (route, 90))
say ("before.peak", loudest (route, 2))

-- A pass with the lane armed, touching nothing.
mix:set_automation_state (latch and ARDOUR.AutoState.Latch or ARDOUR.AutoState.Touch)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
loudest (route, 3)
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (1000000)
for event in mix:alist ():events ():iter () do say ("written", event.value) end

-- The lane played back from the start.
say ("playback.peak", script.playTheLaneBack (session, route, mix, 500000))

script.finish ()
