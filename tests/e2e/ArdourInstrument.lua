-- Ardour without its window (ardour7-lua) on a running JACK server. Step "make"
-- makes a session with a MIDI track in strict I/O carrying the plug-in (of the
-- type VESK_PLUGIN_TYPE, "LV2" or "VST3", named by VESK_PLUGIN_ID), loads a
-- factory preset, plays notes into the track's input, listens to its output (also
-- with the plug-in switched off) and records it into an audio track, then saves;
-- step "reopen" opens the saved session and saves it again. The VST3, whose
-- values Ardour's controls follow, also gets PITCH changed after the preset, its
-- VOLUME automated while the notes play, and a second instance on a track of its
-- own with another SIZE. Each finding is printed as a line "VESK key=value".
local dir = os.getenv ("VESK_SESSION_DIR")
local id = os.getenv ("VESK_PLUGIN_ID")
local vst3 = os.getenv ("VESK_PLUGIN_TYPE") == "VST3"
local function say (key, value) print ("VESK " .. key .. "=" .. tostring (value)) io.stdout:flush () end

-- The host's index of the plug-in's parameter of that name, or nil.
local function parameterIndex (plugin, name)
  for k = 0, plugin:parameter_count () - 1 do
    if plugin:parameter_label (k) == name then return k end
  end
end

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
  local controls = insert:to_automatable ()
  for parameter in controls:all_automatable_params ():iter () do
    local control = controls:automation_control (parameter, false)
    local name = control:name ():match (":(%w+)$")
    if name == "size" or name == "density" then say (prefix .. name, control:get_value ()) end
  end
end

-- The highest peak of the track's audio over a time, as a linear gain. On a MIDI
-- track the meter lists the MIDI channels first, which show note velocity; the
-- audio channels after them read in dB.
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

-- Ends the step in order: the session (and the plug-in in it) is closed and the
-- engine stopped before the process exits, not torn down under a running engine.
local function finish ()
  close_session ()
  AudioEngine:stop (false)
  say ("done", true)
end

local function newTrack (session, info, name)
  -- The 'true' before the name asks for strict I/O, Ardour's default for new tracks.
  return session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                 ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
                                 true, info, nil, nil, 1, name, ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true, false):front ()
end

local function pluginOf (session, name)
  local route = session:route_by_name (name)
  if route:isnil () then return nil end
  return route:nth_plugin (0):to_insert ()
end

AudioEngine:set_backend ("JACK", "", "")
assert (AudioEngine:start (false) == 0, "no audio engine")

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
  session:save_state ("", false, false, false, false, false)
  finish ()
  return
end

-- Ardour wires a new track's ports from a thread of its own: waits until it has
-- (the audio outputs and, when asked, the audio inputs), however long a busy
-- machine makes that, and a moment more.
local function awaitArdoursWiring (track, inputsToo)
  local function wired ()
    for channel = 0, 1 do
      if not track:output ():audio (channel):connected () then return false end
      if inputsToo and not track:input ():audio (channel):connected () then return false end
    end
    return true
  end
  for _ = 1, 600 do
    if wired () then break end
    ARDOUR.LuaAPI.usleep (100000)
  end
  ARDOUR.LuaAPI.usleep (1500000)
end

local session = create_session (dir, "vesk", 48000)
assert (session, "no session")
local info = ARDOUR.LuaAPI.new_plugin_info (id, vst3 and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2)
assert (not info:isnil (), "the plug-in was not found")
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
route:to_track ():monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
say ("quiet.peak", loudest (route, 1))
-- A JACK client that loops two notes; it ends by itself, or with the server.
local notes = "vesk-notes"
os.execute ("timeout 60 jack_midiseq " .. notes .. " 24000 0 60 12000 0 67 12000 >/dev/null 2>&1 &")
os.execute ("for i in $(seq 600); do jack_lsp | grep -q '^" .. notes .. ":out$' && break; sleep 0.1; done")

-- Connects two ports, trying again while a busy server refuses.
local function connect (from, to)
  for _ = 1, 100 do
    if AudioEngine:connect (from, to) == 0 then return true end
    ARDOUR.LuaAPI.usleep (100000)
  end
  return false
end

say ("notes.connected", connect (notes .. ":out", route:input ():nth (0):name ()))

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
  wired = connect (route:output ():audio (channel):name (), take:input ():audio (channel):name ()) and wired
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
  local control = insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, volume), false)
  control:set_automation_state (ARDOUR.AutoState.Play)
  session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (300000)
  session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  loudest (route, 1) -- the sound from before the lowest VOLUME dies away
  say ("automated.peak", loudest (route, 2))
  session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep (300000)
  control:set_automation_state (ARDOUR.AutoState.Off)

  -- A second instance, with a SIZE of its own.
  local other = pluginOf (session, newTrack (session, info, "Vesk 2"):name ())
  ARDOUR.LuaAPI.set_plugin_insert_param (other, parameterIndex (other:plugin (0), "SIZE"), 0.2)
  ARDOUR.LuaAPI.usleep (500000)
  hostValues (insert, "first.")
  hostValues (other, "second.")
end

session:save_state ("", false, false, false, false, false)
finish ()
