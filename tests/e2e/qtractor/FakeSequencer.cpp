// Loaded into Qtractor (LD_PRELOAD) on machines without an ALSA sequencer
// (/dev/snd/seq), where Qtractor would not start at all: the calls that reach the
// kernel answer as a sequencer with no other clients would, and whatever Qtractor
// sends goes nowhere. The library's own helpers for its info structures stay real.
#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace
{
constexpr int ownClient = 128;

// A descriptor Qtractor can poll that never has anything to read.
int quietDescriptor()
{
    static int ends[2] = { -1, -1 };
    if (ends[0] < 0 && pipe (ends) != 0)
        return -1;
    return ends[0];
}

int nextPort = 0;

void describeOwnPort (snd_seq_port_info_t* info, int port)
{
    snd_seq_port_info_set_client (info, ownClient);
    snd_seq_port_info_set_port (info, port);
    snd_seq_port_info_set_name (info, "Qtractor");
}
}

int snd_seq_open (snd_seq_t** handle, const char*, int, int)
{
    // Never dereferenced by the library's helpers Qtractor calls with it.
    *handle = static_cast<snd_seq_t*> (std::calloc (1, 256));
    return *handle != nullptr && quietDescriptor() >= 0 ? 0 : -ENOMEM;
}

int snd_seq_close (snd_seq_t* handle)
{
    std::free (handle);
    return 0;
}

int snd_seq_client_id (snd_seq_t*) { return ownClient; }
int snd_seq_set_client_name (snd_seq_t*, const char*) { return 0; }
int snd_seq_create_simple_port (snd_seq_t*, const char*, unsigned int, unsigned int) { return nextPort++; }
int snd_seq_delete_simple_port (snd_seq_t*, int) { return 0; }
int snd_seq_alloc_queue (snd_seq_t*) { return 0; }
int snd_seq_free_queue (snd_seq_t*, int) { return 0; }
int snd_seq_control_queue (snd_seq_t*, int, int, int, snd_seq_event_t*) { return 0; }
int snd_seq_drain_output (snd_seq_t*) { return 0; }
int snd_seq_drop_input (snd_seq_t*) { return 0; }
int snd_seq_drop_output (snd_seq_t*) { return 0; }
int snd_seq_event_input (snd_seq_t*, snd_seq_event_t**) { return -EAGAIN; }
int snd_seq_event_input_pending (snd_seq_t*, int) { return 0; }
int snd_seq_event_output (snd_seq_t*, snd_seq_event_t*) { return 0; }
int snd_seq_event_output_direct (snd_seq_t*, snd_seq_event_t*) { return 0; }
int snd_seq_free_event (snd_seq_event_t*) { return 0; }
int snd_seq_remove_events (snd_seq_t*, snd_seq_remove_events_t*) { return 0; }
int snd_seq_subscribe_port (snd_seq_t*, snd_seq_port_subscribe_t*) { return 0; }
int snd_seq_unsubscribe_port (snd_seq_t*, snd_seq_port_subscribe_t*) { return 0; }
int snd_seq_set_port_info (snd_seq_t*, int, snd_seq_port_info_t*) { return 0; }
int snd_seq_set_queue_tempo (snd_seq_t*, int, snd_seq_queue_tempo_t*) { return 0; }
int snd_seq_set_queue_timer (snd_seq_t*, int, snd_seq_queue_timer_t*) { return 0; }
int snd_seq_get_queue_status (snd_seq_t*, int, snd_seq_queue_status_t*) { return -ENOENT; }
int snd_seq_query_next_client (snd_seq_t*, snd_seq_client_info_t*) { return -ENOENT; }
int snd_seq_query_next_port (snd_seq_t*, snd_seq_port_info_t*) { return -ENOENT; }
int snd_seq_query_port_subscribers (snd_seq_t*, snd_seq_query_subscribe_t*) { return -ENOENT; }

int snd_seq_get_any_client_info (snd_seq_t*, int client, snd_seq_client_info_t* info)
{
    if (client != ownClient)
        return -ENOENT;
    snd_seq_client_info_set_client (info, ownClient);
    snd_seq_client_info_set_name (info, "Qtractor");
    return 0;
}

int snd_seq_get_any_port_info (snd_seq_t*, int client, int port, snd_seq_port_info_t* info)
{
    if (client != ownClient)
        return -ENOENT;
    describeOwnPort (info, port);
    return 0;
}

int snd_seq_get_port_info (snd_seq_t*, int port, snd_seq_port_info_t* info)
{
    describeOwnPort (info, port);
    return 0;
}

// 120 beats a minute at 960 ticks a beat, unskewed.
int snd_seq_get_queue_tempo (snd_seq_t*, int, snd_seq_queue_tempo_t* tempo)
{
    snd_seq_queue_tempo_set_tempo (tempo, 500000);
    snd_seq_queue_tempo_set_ppq (tempo, 960);
    snd_seq_queue_tempo_set_skew (tempo, 0x10000);
    snd_seq_queue_tempo_set_skew_base (tempo, 0x10000);
    return 0;
}

int snd_seq_poll_descriptors_count (snd_seq_t*, short) { return 1; }

int snd_seq_poll_descriptors (snd_seq_t*, struct pollfd* descriptors, unsigned int space, short)
{
    if (space < 1)
        return 0;
    descriptors[0].fd = quietDescriptor();
    descriptors[0].events = POLLIN;
    descriptors[0].revents = 0;
    return 1;
}
