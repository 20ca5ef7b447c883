// A compressed music track read a block at a time, for the mixer's music stream (music.cpp).
// The desktop reads Ogg Vorbis with libvorbisfile (codecs/ogg_stream.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

struct MusicDecoder;

struct MusicTrackInfo {
    uint64_t frames;       // the whole track
    uint64_t loopStart;    // the loop, from the LOOPSTART and LOOPLENGTH comments; without them
    uint64_t loopLength;   // (or with nonsense in them) the whole track
};

// Opens a track over bytes, which must outlive the decoder. Null when the bytes are not a
// track the mixer plays as it is: 1 or 2 channels at the mixer's rate.
MusicDecoder* OpenMusicDecoder(const uint8_t* bytes, size_t size, MusicTrackInfo* info);
// Up to frames frames as interleaved stereo (a mono track on both sides) into out; the count
// read, 0 at the end of the track, negative on a damaged stretch.
long ReadMusicDecoder(MusicDecoder* decoder, int16_t* out, int frames);
// Moves to a frame, sample-exactly; false when the stream cannot go there.
bool SeekMusicDecoder(MusicDecoder* decoder, uint64_t frame);
void CloseMusicDecoder(MusicDecoder* decoder);

}  // namespace plat

namespace plat {

// The mixer's side of the music (music.cpp). Adds the next frames of the music, at its level, to
// the mixer's accumulator (interleaved stereo in 16-bit units) and moves it on; false when no
// music sounded. Called from MixAudio under the mixer's lock.
bool MixMusic(float* acc, int frames);
// Forgets every track at once (the device closes).
void DropMusic();

}  // namespace plat
