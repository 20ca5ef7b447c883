// Sound decoding: PCM WAV kept as stored, the RIFF walk and its refusals, compressed WAV
// converted to 22050 Hz mono 16-bit, Ogg Vorbis and MP3 decoded whole. Every fixture is made
// here: WAV by hand, the compressed ones through libsndfile from synthesised signals, compared
// with those signals by correlation where the codec is lossy.
#include "engine/audio/sound.h"
#include "engine/platform/codecs.h"
#include "sound_fixtures.h"
#include "tests/child_process.h"

#include <gtest/gtest.h>

using namespace soundtest;

namespace {

// Runs DecodeWav on an in-memory file and drops its boolean result, so tests that use this helper
// judge a refused file only by what is left in the result: empty pcm and zero channels.
plat::DecodedSound DecodeWavBytes(const Bytes& file)
{
    plat::DecodedSound sound;
    plat::DecodeWav(file.data(), file.size(), &sound);
    return sound;
}

//------------------------------------------------------------------------------------------------
// PCM and the RIFF walk
//------------------------------------------------------------------------------------------------

TEST(WavDecode, PcmKeepsItsFormatAndBytes)
{
    // 300 stereo 8-bit frames whose left bytes step by 7 and whose right bytes count down and wrap
    // below zero, so any reordering, channel swap or conversion would change the bytes compared
    // below.
    Bytes stereo8;
    for (int i = 0; i < 300; i++) {
        stereo8.push_back(uint8_t(i * 7));
        stereo8.push_back(uint8_t(255 - i));
    }
    // 500 frames of 16-bit mono sine, which is 1000 bytes; the third case reads the same bytes as
    // 250 stereo frames of 4 bytes, which divides evenly.
    Bytes mono16 = SamplesAsBytes(Sine(500, 1, 44100, 440, 20000));
    struct Case {
        const char* what;
        uint16_t channels, bits;
        uint32_t rate;
        // A reference to the vectors above, which outlive the loop, so the table holds no copies.
        const Bytes& data;
    } cases[] = {
        {"8-bit stereo 11025 Hz", 2, 8, 11025, stereo8},
        {"16-bit mono 44100 Hz", 1, 16, 44100, mono16},
        {"16-bit stereo 100 Hz", 2, 16, 100, mono16},
    };
    // PCM must come back exactly as stored: same channels, rate, bit depth and bytes. The 100 Hz
    // case sits one above the 99 Hz rate that the refusal test rejects.
    for (const Case& c : cases) {
        plat::DecodedSound sound = DecodeWavBytes(PcmWav(c.channels, c.rate, c.bits, c.data));
        EXPECT_EQ(sound.format.channels, c.channels) << c.what;
        EXPECT_EQ(sound.format.rate, c.rate) << c.what;
        EXPECT_EQ(sound.format.bits, c.bits) << c.what;
        EXPECT_EQ(sound.pcm, c.data) << c.what;
    }
}

TEST(WavDecode, ChunkWalkFindsFormatAndDataAndClipsATruncatedDataChunk)
{
    // 100 mono 16-bit frames, so the data chunk holds 200 bytes.
    Bytes data = SamplesAsBytes(Sine(100, 1, 22050, 300, 9000));
    Bytes format = FormatBody(1, 1, 22050, 16);
    Bytes odd = {'x', 'y', 'z'};   // an odd-sized chunk: the walk must step over its pad byte

    // Unknown chunks come before, between and after the two the decoder needs. Its pcm must still
    // be exactly the data chunk's bytes.
    plat::DecodedSound withOthers = DecodeWavBytes(Riff(
        {{"LIST", odd}, {"fmt ", format}, {"fact", {1, 0, 0, 0}}, {"junk", odd}, {"data", data}}));
    EXPECT_EQ(withOthers.pcm, data);

    // The file ends inside the data chunk: what is there is taken.
    Bytes cut = PcmWav(1, 22050, 16, data);
    // The data chunk is last, so cutting 50 bytes off the file cuts its end. The header still
    // declares 200 bytes, but only 150 can be taken.
    cut.resize(cut.size() - 50);
    EXPECT_EQ(DecodeWavBytes(cut).pcm, Bytes(data.begin(), data.end() - 50));

    // A data chunk declaring gigabytes over a few bytes holds those bytes, nothing more.
    plat::DecodedSound claims =
        DecodeWavBytes(Riff({{"fmt ", format}, {"data", data, 0xFFFFFFF0}}));
    // The third Riff argument declares a size larger than the bytes given; the decoder must keep
    // only the 200 bytes really present.
    EXPECT_EQ(claims.pcm, data);

    // Bytes after the RIFF form are not part of it.
    Bytes trailing = PcmWav(1, 22050, 16, data);
    // The well-formed file's length is 12 bytes of RIFF header, 8 + 16 of fmt chunk and 8 of data
    // header (44 in all) plus the 200 data bytes.
    size_t formEnd = trailing.size();
    trailing.insert(trailing.end(), {'d', 'a', 't', 'a', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The appended chunk lies past the size the RIFF header declares, so pcm stays at formEnd - 44
    // = 200 bytes and its 8 bytes are ignored.
    EXPECT_EQ(DecodeWavBytes(trailing).pcm.size(), formEnd - 44);
}

TEST(WavDecode, DamagedOrUnplayableFilesGiveNoSound)
{
    Bytes data(400, 0x80);
    Bytes pcm16 = FormatBody(1, 1, 22050, 16);
    // The first 14 bytes of a 16-byte PCM fmt body: two short of what the decoder accepts.
    Bytes shortFormat(pcm16.begin(), pcm16.begin() + 14);
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", Bytes(64, 'A')},
        {"not WAVE", [&] { Bytes b = PcmWav(1, 22050, 16, data); b[8] = 'X'; return b; }()},
        {"no fmt chunk", Riff({{"data", data}})},
        {"no data chunk", Riff({{"fmt ", pcm16}})},
        {"data before fmt", Riff({{"data", data}, {"fmt ", pcm16}})},
        {"fmt shorter than 16 bytes", Riff({{"fmt ", shortFormat}, {"data", data}})},
        {"fmt claims gigabytes", Riff({{"fmt ", pcm16, 0x7FFFFFF0}, {"data", data}})},
        {"fmt past the end of the form", Riff({{"fmt ", pcm16}, {"data", data}}, 20)},
        {"chunk before data claims past the end",
         Riff({{"fmt ", pcm16}, {"LIST", {1, 2}, 0x10000}, {"data", data}})},
        {"zero channels", Riff({{"fmt ", FormatBody(1, 0, 22050, 16)}, {"data", data}})},
        {"three channels", Riff({{"fmt ", FormatBody(1, 3, 22050, 16)}, {"data", data}})},
        {"zero rate", Riff({{"fmt ", FormatBody(1, 1, 0, 16)}, {"data", data}})},
        {"rate below 100 Hz", Riff({{"fmt ", FormatBody(1, 1, 99, 16)}, {"data", data}})},
        {"rate above 200 kHz", Riff({{"fmt ", FormatBody(1, 1, 200001, 16)}, {"data", data}})},
        {"24-bit PCM", Riff({{"fmt ", FormatBody(1, 1, 22050, 24)}, {"data", data}})},
        {"data of 2 bytes", PcmWav(1, 22050, 16, {1, 2})},
        {"data chunk header only", PcmWav(1, 22050, 16, {})},
        {"unknown format tag", Riff({{"fmt ", FormatBody(0x1234, 1, 22050, 4)}, {"data", data}})},
        {"IMA ADPCM with zero channels",
         Riff({{"fmt ", FormatBody(0x11, 0, 22050, 4)}, {"data", data}})},
        {"IMA ADPCM with zero rate", Riff({{"fmt ", FormatBody(0x11, 1, 0, 4)}, {"data", data}})},
    };
    // Every case must be refused. The result must also be emptied, not merely left as it was.
    for (const Case& c : cases) {
        plat::DecodedSound sound;
        // Three bytes put in beforehand show that the decoder clears pcm on refusal. If it only
        // skipped writing, they would remain.
        sound.pcm = {1, 2, 3};
        EXPECT_FALSE(plat::DecodeWav(c.file.data(), c.file.size(), &sound)) << c.what;
        EXPECT_TRUE(sound.pcm.empty()) << c.what;
        EXPECT_EQ(sound.format.channels, 0) << c.what;
    }
}

// A round trip through EncodeWav and DecodeWav with 2 channels, 8000 Hz and 8 bits.
TEST(WavDecode, EncodedPcmDecodesToTheSameSound)
{
    plat::DecodedSound sound;
    sound.format = {2, 8000, 8};
    sound.pcm = {1, 2, 3, 4, 5, 6, 7, 8, 9};   // odd: the writer pads the chunk
    std::vector<uint8_t> file;
    ASSERT_TRUE(plat::EncodeWav(sound, &file));
    // An even total length shows the 9-byte chunk body was followed by one pad byte.
    EXPECT_EQ(file.size() % 2, 0u);
    plat::DecodedSound back = DecodeWavBytes(file);
    // The pad byte must not come back as sound: pcm is the original 9 bytes, not 10.
    EXPECT_EQ(back.pcm, sound.pcm);
    EXPECT_EQ(back.format.channels, 2);
    EXPECT_EQ(back.format.rate, 8000u);
    EXPECT_EQ(back.format.bits, 8);
}

//------------------------------------------------------------------------------------------------
// Compressed WAV
//------------------------------------------------------------------------------------------------

// The source signal as the converter should give it: channels averaged, at 22050 Hz.
Samples ExpectedAt22050(int frames, int channels, int rate, double hz, double amplitude)
{
    // Every case is half a second, so this is always 11025. For example, 44100 Hz gives 22050
    // frames, and 22050 * 22050 / 44100 = 11025. The 64-bit product keeps frames * 22050 from
    // overflowing an int.
    int outFrames = int(int64_t(frames) * 22050 / rate);
    Samples mono(size_t(outFrames), 0);
    for (int i = 0; i < outFrames; i++) {
        double sum = 0;
        for (int c = 0; c < channels; c++)
            sum += amplitude * std::sin(2 * M_PI * hz * i / 22050 + c * 0.5);
        // Channel c is taken shifted by c * 0.5 radians; the channels are summed and divided by
        // the count, then rounded.
        mono[size_t(i)] = int16_t(std::lround(sum / channels));
    }
    return mono;
}

TEST(WavDecode, CompressedFormatsBecome22050HzMono16Bit)
{
    Folder folder;
    struct Case {
        const char* what;
        int subformat, channels, rate;
        double minimumCorrelation;
    } cases[] = {
        {"IMA ADPCM mono 22050 Hz", SF_FORMAT_IMA_ADPCM, 1, 22050, 0.998},
        {"IMA ADPCM stereo 44100 Hz", SF_FORMAT_IMA_ADPCM, 2, 44100, 0.998},
        {"MS ADPCM mono 11025 Hz", SF_FORMAT_MS_ADPCM, 1, 11025, 0.998},
        {"mu-law mono 8000 Hz", SF_FORMAT_ULAW, 1, 8000, 0.999},
        {"A-law stereo 16000 Hz", SF_FORMAT_ALAW, 2, 16000, 0.999},
        {"GSM 6.10 mono 8000 Hz", SF_FORMAT_GSM610, 1, 8000, 0.99},
        {"32-bit float stereo 48000 Hz", SF_FORMAT_FLOAT, 2, 48000, 0.999},
    };
    for (const Case& c : cases) {
        // Half a second at each case's own rate, so every case expects 11025 output samples.
        int frames = c.rate / 2;   // half a second
        double hz = 440, amplitude = 12000;
        // The same path is rewritten by each case, so only the current case's file is decoded.
        std::string path = folder / "in.wav";
        ASSERT_TRUE(WriteWithSndfile(path, SF_FORMAT_WAV | c.subformat, c.channels, c.rate,
                                     Sine(frames, c.channels, c.rate, hz, amplitude)))
            << c.what;
        plat::DecodedSound sound;
        // Every compressed subformat is expected to convert to one fixed output format, whatever
        // its input channels and rate.
        ASSERT_EQ(plat::DecodeSoundFile(path, plat::SOUND_WAV, &sound), plat::DECODE_OK) << c.what;
        EXPECT_EQ(sound.format.channels, 1) << c.what;
        EXPECT_EQ(sound.format.rate, 22050u) << c.what;
        EXPECT_EQ(sound.format.bits, 16) << c.what;

        Samples got = BytesAsSamples(sound.pcm);
        Samples expected = ExpectedAt22050(frames, c.channels, c.rate, hz, amplitude);
        // ADPCM blocks may be padded out at the end; no codec may lose more than a block.
        EXPECT_GE(got.size() + 600, expected.size()) << c.what;
        EXPECT_LE(got.size(), expected.size() + 2100) << c.what;
        // BestLag is searched over 8 samples and must give zero, so the converted signal is not
        // shifted in time.
        EXPECT_EQ(BestLag(expected, got, 8), 0) << c.what;
        // Each codec has its own floor: the lossiest, GSM 6.10, needs only 0.99.
        EXPECT_GT(Correlation(expected, got), c.minimumCorrelation) << c.what;
    }
}

//------------------------------------------------------------------------------------------------
// Ogg Vorbis and MP3
//------------------------------------------------------------------------------------------------

TEST(OggDecode, KeepsChannelsRateAndExactLength)
{
    Folder folder;
    struct Case {
        int channels, rate, frames;
    } cases[] = {{1, 44100, 30000}, {2, 22050, 11111}};
    // Vorbis keeps its source rate and channels, unlike compressed WAV. 11111 frames is not a
    // round number, so the exact length is checked.
    for (const Case& c : cases) {
        std::string path = folder / "in.ogg";
        Samples source = Sine(c.frames, c.channels, c.rate, 523.25, 15000);
        ASSERT_TRUE(WriteWithSndfile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, c.channels, c.rate,
                                     source));
        plat::DecodedSound sound;
        ASSERT_EQ(plat::DecodeSoundFile(path, plat::SOUND_OGG, &sound), plat::DECODE_OK);
        EXPECT_EQ(sound.format.channels, c.channels);
        EXPECT_EQ(sound.format.rate, uint32_t(c.rate));
        EXPECT_EQ(sound.format.bits, 16);
        // Samples per channel x channels x 2 bytes: a mono file gets samples x 2.
        EXPECT_EQ(sound.pcm.size(), size_t(c.frames) * c.channels * 2);
        Samples got = BytesAsSamples(sound.pcm);
        // Interleaved samples are split per channel before correlating, so a channel swap would
        // fail.
        for (int ch = 0; ch < c.channels; ch++)
            EXPECT_GT(Correlation(Channel(source, c.channels, ch), Channel(got, c.channels, ch)),
                      0.99)
                << "channel " << ch;
    }
}

TEST(Mp3Decode, KeepsChannelsRateAndLengthAndMatchesTheSignal)
{
    Folder folder;
    struct Case {
        int channels, rate;
    } cases[] = {{1, 44100}, {2, 32000}, {2, 22050}};
    for (const Case& c : cases) {
        std::string path = folder / "in.mp3";
        // The frame count equals the rate, so each case is one second, for example 64000 samples
        // for stereo at 32000 Hz.
        Samples source = Chirp(c.rate, c.channels, c.rate, 12000);   // one second
        ASSERT_TRUE(WriteMp3(path, c.channels, c.rate, source));
        plat::DecodedSound sound;
        ASSERT_EQ(plat::DecodeSoundFile(path, plat::SOUND_MP3, &sound), plat::DECODE_OK);
        EXPECT_EQ(sound.format.channels, c.channels);
        EXPECT_EQ(sound.format.rate, uint32_t(c.rate));
        EXPECT_EQ(sound.format.bits, 16);
        // The encoder's delay and padding are trimmed, by the info frame it wrote.
        Samples got = BytesAsSamples(sound.pcm);
        // Sample count must match exactly, which needs both the encoder's leading delay and its
        // end padding removed.
        EXPECT_EQ(got.size(), source.size());
        for (int ch = 0; ch < c.channels; ch++) {
            Samples want = Channel(source, c.channels, ch), have = Channel(got, c.channels, ch);
            // A wider search than the Ogg test, 1200 samples, still has to find zero shift.
            EXPECT_EQ(BestLag(want, have, 1200), 0) << "channel " << ch;
            EXPECT_GT(Correlation(want, have), 0.99) << "channel " << ch;
        }
    }
}

// vxtool links neither libmpg123 nor libsndfile: it opens them when the first MP3 or compressed
// WAV comes, and decodes the samples this program, which links them, decodes.
TEST(SoundDecode, LibrariesOpenedOnFirstUseDecodeAsLinkedOnesDo)
{
    Folder folder;
    ASSERT_TRUE(WriteMp3(folder / "chirp.mp3", 2, 32000, Chirp(32000, 2, 32000, 12000)));
    ASSERT_TRUE(WriteWithSndfile(folder / "adpcm.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1,
                                 22050, Sine(11025, 1, 22050, 440, 12000)));
    for (const char* name : {"chirp.mp3", "adpcm.wav"}) {
        // vxtool is run in the test folder and must exit 0 after writing out.wav. What it said
        // goes to the file "said".
        ASSERT_EQ(RunVxtool({"sound", "decode", name, "out.wav"}, {}, folder.path, folder / "said"),
                  0)
            << name;
        plat::DecodedSound linked, late;
        // The kind is picked from the file name, as the player does, and decoded by this linked
        // program for reference.
        ASSERT_EQ(plat::DecodeSoundFile(folder / name, vx::SoundKindOfPath(name), &linked),
                  plat::DECODE_OK);
        ASSERT_EQ(plat::DecodeSoundFile(folder / "out.wav", plat::SOUND_WAV, &late),
                  plat::DECODE_OK);
        EXPECT_EQ(late.format.channels, linked.format.channels) << name;
        EXPECT_EQ(late.format.rate, linked.format.rate) << name;
        // Bytes must match exactly, so the two ways of decoding differ in nothing.
        EXPECT_EQ(late.pcm, linked.pcm) << name;
    }
}

TEST(SoundDecode, WrongOrMissingFilesAreRefused)
{
    Folder folder;
    Bytes text(3000, 'a');
    ASSERT_TRUE(WriteBytes(folder / "text", text));
    ASSERT_TRUE(WriteWithSndfile(folder / "real.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 22050,
                                 Chirp(220500, 1, 22050, 8000)));
    Bytes cutOgg = ReadBytes(folder / "real.ogg");
    // Cutting to two thirds keeps the headers and some pages but loses the stream's end.
    cutOgg.resize(cutOgg.size() * 2 / 3);   // the headers and some pages are there, the end is not
    ASSERT_TRUE(WriteBytes(folder / "cut.ogg", cutOgg));
    struct Case {
        std::string path;
        plat::SoundCodec codec;
        plat::DecodeResult result;
    } cases[] = {
        {folder / "missing.wav", plat::SOUND_WAV, plat::DECODE_NO_FILE},
        {folder / "missing.ogg", plat::SOUND_OGG, plat::DECODE_NO_FILE},
        {folder / "missing.mp3", plat::SOUND_MP3, plat::DECODE_NO_FILE},
        {folder.path, plat::SOUND_WAV, plat::DECODE_NO_FILE},
        {folder / "text", plat::SOUND_WAV, plat::DECODE_BAD_DATA},
        {folder / "text", plat::SOUND_OGG, plat::DECODE_BAD_DATA},
        {folder / "text", plat::SOUND_MP3, plat::DECODE_BAD_DATA},
        {folder / "real.ogg", plat::SOUND_WAV, plat::DECODE_BAD_DATA},
        {folder / "real.ogg", plat::SOUND_MP3, plat::DECODE_BAD_DATA},
        {folder / "cut.ogg", plat::SOUND_OGG, plat::DECODE_OK},
    };
    for (const Case& c : cases) {
        plat::DecodedSound sound;
        EXPECT_EQ(plat::DecodeSoundFile(c.path, c.codec, &sound), c.result)
            << c.path << " " << c.codec;
        // Only refused cases must leave pcm empty; the cut Ogg is expected to decode.
        if (c.result != plat::DECODE_OK) {
            EXPECT_TRUE(sound.pcm.empty()) << c.path;
        }
    }
    // The cut stream gives the samples up to its last whole page.
    plat::DecodedSound cut;
    // The result was already checked as DECODE_OK in the table above, so only the length is judged
    // here.
    plat::DecodeSoundFile(folder / "cut.ogg", plat::SOUND_OGG, &cut);
    EXPECT_GT(cut.pcm.size(), 0u);
    // 220500 mono 16-bit samples (ten seconds at 22050 Hz) make 441000 bytes, so the cut stream
    // must give some sound but less than the whole.
    EXPECT_LT(cut.pcm.size(), 220500u * 2);
}

}  // namespace
