-- Ardour without its window (ardour7-lua) on a running JACK server. Step "make"
-- makes a session with a MIDI track in strict I/O carrying the plug-in (of the
-- type VESK_PLUGIN_TYPE, "LV2" or "VST3", named by VESK_PLUGIN_ID), loads a
-- factory preset, plays notes into the track's input, listens to its output (also
-- with the plug-in switched off) and records it into an audio track, then saves;
-- step "reopen" opens the saved session and saves it again. The VST3, whose
-- values Ardour's controls follow, also gets PITCH changed after the preset, its
-- VOLUME automated while the notes play, and a second instance on a track of its
-- own with another SIZE. Each finding is printed as a line "VESK key=value".
local script = dofile (debug.getinfo (1, "S").source:match ("^@(.-)[^/]*$") .. "ArdourScript.lua")
local say, parameterIndex, loudest = script.say, script.parameterIndex, script.loudest
local newTrack, awaitArdoursWiring, finish = script.newTrack, script.awaitArdoursWiring, script.finish
local dir = os.getenv ("VESK_SESSION_DIR")
local id = os.getenv ("VESK_PLUGIN_ID")
local vst3 = os.getenv ("VESK_PLUGIN_TYPE") == "VST3"

-- The values of SIZE and DENSITY (and, of the VST3, PITCH) as the host's own
-- controls of the plug-in hold them; the VST3's are normalised.
local function hostValues (insert, prefix)
  if vst3 then
    local plugin = insert:plugin (0)
    for _, name in ipairs ({ "SIZE", "DENSITY", "PITCH" }) do
      local k = parameterIndex (plugin, name)
      if k then say (prefix .. name:lower (), (ARDOUR.LuaAPI.get_plugin_insert_param (insert, k))) end
    end
    return
  end
  for _, name in ipairs ({ "size", "density" }) do
    local control = script.lv2Control (insert, name)
    if control then say (prefix .. name, control:get_value ()) end
  end
end

local function pluginOf (session, name)
  local route = session:route_by_name (name)
  if route:isnil () then return nil end
  return route:nth_plugin (0):to_insert ()
end

script.startEngine ()

if os.getenv ("VESK_STEP") == "reopen" then
  local session = load_session (dir, "vesk")
  assert (session, "the session did not reopen")
  local route = session:route_by_name ("Vesk")
  local insert = route:nth_plugin (0):to_insert ()
  say ("reopened.plugin", insert:plugin (0):name ())
  say ("instrument", not route:the_instrument ():isnil ())
  hostValues (insert, "host.")
  local second = pluginOf (session, "Vesk 2")
  if second then hostValues (second, "second.") end
  script.save (session)
  finish ()
  return
end

local session = script.newSession (dir, "vesk")
local info = script.pluginInfo (id, vst3)
say ("info.instrument", info:is_instrument ())

local route = newTrack (session, info, "Vesk")
awaitArdoursWiring (route, false)
local insert = route:nth_plugin (0):to_insert ()
local plugin = insert:plugin (0)
say ("strict", route:strict_io ())
say ("instrument", not route:the_instrument ():isnil ())
say ("plugin.audio.out", insert:output_streams ():n_audio ())
say ("track.audio.out", route:n_outputs ():n_audio ())

local preset = plugin:preset_by_label (os.getenv ("VESK_PRESET"))
say ("preset.loaded", preset ~= nil and plugin:load_preset (preset))

-- Notes come in through the track's input, which it plays while stopped.
script.listenToTheInput (route)
say ("quiet.peak", loudest (route, 1))
say ("notes.connected", script.playNotes (route, 60))

-- With the plug-in off the notes still reach the meter, and nothing sounds.
insert:deactivate ()
say ("silent.peak", loudest (route, 1))
insert:activate ()

-- The instrument's output is recorded into an audio track while it plays.
local takes = session:new_audio_track (2, 2, nil, 1, "Take", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local take = takes:front ()
-- Ardour wires a new track from a thread of its own; port requests made at the
-- same time can garble the JACK client's request channel, so wait first.
awaitArdoursWiring (take, true)
take:input ():disconnect_all (nil)
local wired = true
for channel = 0, 1 do
  wired = script.connect (route:output ():audio (channel):name (), take:input ():audio (channel):name ()) and wired
end
say ("take.wired", wired)
take:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
session:maybe_enable_record (false)
session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
say ("played.peak", loudest (route, 3))
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (500000)
local recorded = 0
for region in take:playlist ():region_list ():iter () do
  recorded = math.max (recorded, region:to_audioregion ():maximum_amplitude (nil))
end
say ("recorded.peak", recorded)
hostValues (insert, "host.")

if vst3 then
  -- A change of one's own after the preset, from Ardour's control: PITCH +7 of -24..+24.
  ARDOUR.LuaAPI.set_plugin_insert_param (insert, parameterIndex (plugin, "PITCH"), 31 / 48)

  -- VOLUME at its lowest by automation, played back while the notes go on.
  take:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
  session:disable_record (false, false)
  local volume = parameterIndex (plugin, "VOLUME")
  local list, points, range = ARDOUR.LuaAPI.plugin_automation (route:nth_plugin (0), volume)
  local second = Temporal.timecnt_t (session:nominal_sample_rate ())
  for t = 0, 60, 10 do
    points:add (Temporal.timepos_t (0) + second:scale (Temporal.ratio (t, 1)), range.lower, false, true)
  end
  local control = script.pluginControl (insert, volume)
  say ("automated.peak", script.playTheLaneBack (session, route, control, 300000))
  control:set_automation_state (ARDOUR.AutoState.Off)

  -- A second instance, with a SIZE of its own.
  local other = pluginOf (session, newTrack (session, info, "Vesk 2"):name ())
  ARDOUR.LuaAPI.set_plugin_insert_param (other, parameterIndex (other:plugin (0), "SIZE"), 0.2)
  ARDOUR.LuaAPI.usleep (500000)
  hostValues (insert, "first.")
  hostValues (other, "second.")
end

script.save (session)
finish ()
