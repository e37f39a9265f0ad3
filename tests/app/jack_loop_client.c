/* A JACK client that plays a 1 kHz sine into the application's inputs and records its outputs.
 * Usage: jack_loop_client <application client> <left|both> <seconds>
 * Prints "levels <left dB> <right dB> latency <frames>": the outputs' RMS over the last second
 * against the sine's, and the frames from the sine's first sample to the first output sample
 * above -40 dB of the sine. Exits 2 when the client or its connections cannot be made. */
#include <jack/jack.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define MAX_FRAMES (48000 * 30)

static jack_port_t *playLeft, *playRight, *recordLeft, *recordRight;
static float *recordedLeft, *recordedRight;
static volatile long position;
static int bothSides;
static double rate = 48000.0;
static const long lead = 24000; /* half a second of silence before the sine */

static float sineAt(long frame)
{
    return frame < lead ? 0.0f : (float)(0.5 * sin(2.0 * M_PI * 1000.0 * (double)(frame - lead) / rate));
}

static int process(jack_nframes_t frames, void* unused)
{
    (void)unused;
    float* left = jack_port_get_buffer(playLeft, frames);
    float* right = jack_port_get_buffer(playRight, frames);
    const float* inLeft = jack_port_get_buffer(recordLeft, frames);
    const float* inRight = jack_port_get_buffer(recordRight, frames);
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        const long frame = position + (long)i;
        left[i] = sineAt(frame);
        right[i] = bothSides ? left[i] : 0.0f;
        if (frame < MAX_FRAMES)
        {
            recordedLeft[frame] = inLeft[i];
            recordedRight[frame] = inRight[i];
        }
    }
    position += frames;
    return 0;
}

static int connectTo(jack_client_t* client, const char* from, const char* to)
{
    int result = jack_connect(client, from, to);
    if (result != 0)
        fprintf(stderr, "cannot connect %s to %s\n", from, to);
    return result;
}

static double levelDb(const float* samples, long from, long to)
{
    double sum = 0.0;
    for (long i = from; i < to; ++i)
        sum += (double)samples[i] * samples[i];
    return 10.0 * log10(sum / (double)(to - from) / 0.125 + 1e-30); /* 0.125: the sine's power */
}

static long onset(const float* samples, long count)
{
    for (long i = lead; i < count; ++i)
        if (fabsf(samples[i]) > 0.005f)
            return i - lead;
    return -1;
}

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    bothSides = strcmp(argv[2], "both") == 0;
    const long seconds = atol(argv[3]);
    recordedLeft = calloc(MAX_FRAMES, sizeof(float));
    recordedRight = calloc(MAX_FRAMES, sizeof(float));
    jack_client_t* client = jack_client_open("vexa_loop", JackNoStartServer, NULL);
    if (client == NULL || recordedLeft == NULL || recordedRight == NULL || seconds < 2 || seconds > 25)
        return 2;
    rate = jack_get_sample_rate(client);
    playLeft = jack_port_register(client, "play_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    playRight = jack_port_register(client, "play_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    recordLeft = jack_port_register(client, "record_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    recordRight = jack_port_register(client, "record_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, process, NULL);
    if (jack_activate(client) != 0)
        return 2;
    char name[256];
    int failed = 0;
    const char* ours[4] = {"vexa_loop:play_1", "vexa_loop:play_2", "vexa_loop:record_1", "vexa_loop:record_2"};
    for (int i = 0; i < 2; ++i)
    {
        snprintf(name, sizeof name, "%s:in_%d", argv[1], i + 1);
        failed |= connectTo(client, ours[i], name);
        snprintf(name, sizeof name, "%s:out_%d", argv[1], i + 1);
        failed |= connectTo(client, name, ours[i + 2]);
    }
    if (failed)
        return 2;
    position = 0;
    sleep((unsigned)seconds);
    jack_deactivate(client);
    long count = position < MAX_FRAMES ? position : MAX_FRAMES;
    long last = (long)rate;
    printf("levels %.3f %.3f latency %ld\n", levelDb(recordedLeft, count - last, count),
           levelDb(recordedRight, count - last, count), onset(recordedLeft, count));
    jack_client_close(client);
    return 0;
}
