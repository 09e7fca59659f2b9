-- Makes an Ardour session (ardour7-lua, on a running JACK server) with one MIDI
-- track that carries the plug-in, for Ardour's window to open. Prints
-- "VESK done=true" once the session is saved and closed.
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "no audio engine")
local session = create_session (dir, "vesk", 48000)
assert (session, "no session")
local info = ARDOUR.LuaAPI.new_plugin_info (uri, ARDOUR.PluginType.LV2)
assert (not info:isnil (), "the plug-in was not found")
session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                        ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                        true, info, nil, nil, 1, "Vesk", ARDOUR.PresentationInfo.max_order,
                        ARDOUR.TrackMode.Normal, true, false)
session:save_state ("", false, false, false, false, false)
close_session ()
AudioEngine:stop (false)
print ("VESK done=true")
