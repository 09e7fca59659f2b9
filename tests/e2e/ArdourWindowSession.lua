-- Makes an Ardour session (ardour7-lua, on a running JACK server) with one MIDI
-- track that carries the plug-in, for Ardour's window to open. Prints
-- "VESK done=true" once the session is saved and closed. With VESK_PLUGIN_TYPE
-- "VST3" the plug-in is the VST3 of class ID VESK_PLUGIN_ID, and the lane of the
-- parameter named by VESK_TOUCH, if any, is set to Touch.
local dir = os.getenv ("VESK_SESSION_DIR")
local uri = os.getenv ("VESK_PLUGIN_URI")
local vst3 = os.getenv ("VESK_PLUGIN_TYPE") == "VST3"

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "no audio engine")
local session = create_session (dir, "vesk", 48000)
assert (session, "no session")
local info = vst3 and ARDOUR.LuaAPI.new_plugin_info (os.getenv ("VESK_PLUGIN_ID"), ARDOUR.PluginType.VST3)
                 or ARDOUR.LuaAPI.new_plugin_info (uri, ARDOUR.PluginType.LV2)
assert (not info:isnil (), "the plug-in was not found")
local route = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                      ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                      true, info, nil, nil, 1, "Vesk", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true, false):front ()
local touch = os.getenv ("VESK_TOUCH")
if touch then
  local insert = route:nth_plugin (0):to_insert ()
  local plugin = insert:plugin (0)
  for k = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (k) == touch then
      local control = insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, k), false)
      control:set_automation_state (ARDOUR.AutoState.Touch)
    end
  end
end
session:save_state ("", false, false, false, false, false)
close_session ()
AudioEngine:stop (false)
print ("VESK done=true")
