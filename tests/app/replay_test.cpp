// Recordings: what is written comes back exactly, and a file that is damaged, changed, cut off,
// hostile or from another build is refused with a message (never a crash).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/replay.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/store/memory_store.h"

namespace {

namespace in = eng::input;

// Floats are compared by bit pattern because == treats -0.f and 0.f as equal, so a recording that
// lost the sign of zero would pass unnoticed. It also lets a failure show the exact bits.
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}

// The process id keeps test processes running at the same time from writing to one file. Within a
// process the name alone tells files apart, so a helper removes its file before it returns and can
// then be called again.
std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("prankhouse-replay-") + name + "-" + std::to_string(::getpid())))
        .string();
}

// Binary mode matters because the tests hash and cut the text by byte offset. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Three frames with every kind of record, floats that print badly in decimal among them.
std::vector<in::FrameInput> Frames() {
    // The vector starts with three default frames, so whatever is not set below tests that the
    // defaults come back too. Frame 1, for example, has no buttons, pointer events or screen
    // presses.
    std::vector<in::FrameInput> out(3);
    out[0].buttons = {{"Sprint", false, true}, {"Use", true, false}};
    // The first value is told from plain zero only by its sign bit. The second is below the
    // smallest normal float (about 1.18e-38), so it would become zero if anything on the way
    // flushed subnormals.
    out[0].move = {-0.f, 1e-40f};
    out[0].look = {0.1f, -1.f / 3.f};
    out[0].pointer = {640.5f, 360.25f};
    out[0].pointerEvents = {{in::PointerEvent::Type::Down, {640.5f, 360.25f}},
                            {in::PointerEvent::Type::Up, {641.f, 360.f}}};
    // The path has a space in its last part, so a reader that split the record at every space
    // would cut the name short.
    out[0].screenPresses = {"Canvas/Mission/Box/Close Button"};
    out[1].lastDevice = in::Device::Gamepad;
    // The pointer stays where frame 0 left it while the rest of the input changes, and frame 2
    // then moves it. Playback must give the right position in both cases.
    out[1].pointer = out[0].pointer;
    out[2].buttons = {{"Action", true, true}};
    out[2].lastDevice = in::Device::Touch;
    out[2].pointer = {1.f, 2.f};
    return out;
}

// These values are also searched for as text in the recorded file ("seed 42", "save Coins 120")
// and passed to Mismatch ("b0ba", "c0ffee"). Change one here and the tests that look for it must
// change with it.
app::ReplayStart Start() {
    app::ReplayStart s;
    s.build = "b0ba";
    s.content = "c0ffee";
    s.seed = 42;
    s.level = 3;
    s.ads = "fail:2";
    s.autoClose = false;
    s.save = {{"Coins", 120}, {"Level", 3}, {"Negative", -7}};
    return s;
}

// Sixty-four characters is the length of a SHA-256 in hex. The tests only need the digest to come
// back as it was given, so it does not have to be the hash of anything.
const std::string kDigest(64, 'a');

// A recording of Frames() made by the recorder, as the bytes of its file.
std::string Recorded() {
    const std::string path = TempFile("made");
    eng::World w;
    app::ReplayRecorder rec;
    std::string error;
    EXPECT_TRUE(rec.Open(path, Start(), error)) << error;
    // The round-trip test repeats this table and must stay equal to it. The first delta, 1/60, is
    // written as 3c888889, which the cases with a bad frame delta look for.
    const float deltas[] = {1.f / 60.f, 1.f / 3.f, 0.0123f};
    int i = 0;
    for (in::FrameInput f : Frames()) {
        // The world advances first because the recorder is handed no delta of its own: it has to
        // take the frame's delta from the world. Recording before this call would store the time
        // of the frame before.
        w.Frame(deltas[i]);
        rec.Frame(w, f);
        eng::LoadReading r;
        // The progress is 0, 0.3 and 0.6 over the three frames, and only the last is Prepared. The
        // first reading becomes the line "a 0 p 00000000", which the case of a reading out of
        // range replaces.
        r.progress = 0.3f * static_cast<float>(i);
        r.state = i == 2 ? eng::LoadReading::State::Prepared : eng::LoadReading::State::Preparing;
        rec.Observe(0, "Scene 1", r);
        rec.Observe(0, "Scene 1", r);  // unchanged: not written again
        ++i;
    }
    // The file is read only after Finish, which adds the end line with the outcome and digest and
    // the check line that Body later cuts away.
    EXPECT_TRUE(rec.Finish("won", kDigest, error)) << error;
    std::string text = ReadAll(path);
    std::filesystem::remove(path);
    return text;
}

// `body` (everything before the check line) with a check line that matches it.
std::string Sealed(const std::string& body) {
    // The hash is made again after an edit so that a case is refused for the record it damages.
    // With the old hash, the parser could stop at the check instead and the case would prove
    // nothing about the record.
    return body + "check " + app::Sha256Hex(body) + "\n";
}
std::string Body(const std::string& file) {
    // Searching from the back finds the check line itself even if the same word stood in an
    // earlier record. Without any check line, rfind gives npos and the whole file is returned.
    return file.substr(0, file.rfind("check "));
}
// Only the first match is replaced, so "\nf " means the first frame. A text that is not found
// fails the test with its name, which shows when the file format has moved away from a case. It
// has to be EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws when its position is past the end, so a failed search returns
    // the text unchanged.
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

// Plays the recording in the order it was made: for each frame Next gives the delta, Frame fills
// the input and Observe fills the load reading. The loops that index `want` come after an ASSERT
// on the sizes, so a missing record fails the test and does not read past the end.
TEST(Replay, WhatIsRecordedComesBackBitForBit) {
    const std::string file = Recorded();
    std::string error;
    auto p = app::ReplayPlayer::Parse(file, "made", error);
    ASSERT_TRUE(p) << error;
    const app::ReplayStart s = Start();
    EXPECT_EQ(p->start().build, s.build);
    EXPECT_EQ(p->start().content, s.content);
    EXPECT_EQ(p->start().seed, s.seed);
    EXPECT_EQ(p->start().level, s.level);
    EXPECT_EQ(p->start().ads, s.ads);
    EXPECT_EQ(p->start().autoClose, s.autoClose);
    EXPECT_EQ(p->start().save, s.save);
    EXPECT_EQ(p->frameCount(), 3u);
    EXPECT_EQ(p->outcome(), "won");
    EXPECT_EQ(p->digest(), kDigest);

    // This world is never stepped. The deltas checked below can therefore come only from the
    // recording, through Next.
    eng::World w;
    const float deltas[] = {1.f / 60.f, 1.f / 3.f, 0.0123f};
    const std::vector<in::FrameInput> want = Frames();
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        float delta = -1.f;
        ASSERT_TRUE(p->Next(delta));
        EXPECT_EQ(Bits(delta), Bits(deltas[i]));
        in::FrameInput got;
        got.move = {5.f, 5.f};  // whatever the devices gave is replaced
        p->Frame(w, got);
        ASSERT_EQ(got.buttons.size(), want[i].buttons.size());
        for (size_t b = 0; b < got.buttons.size(); ++b) {
            EXPECT_EQ(got.buttons[b].name, want[i].buttons[b].name);
            EXPECT_EQ(got.buttons[b].tapped, want[i].buttons[b].tapped);
            EXPECT_EQ(got.buttons[b].held, want[i].buttons[b].held);
        }
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Bits(got.move[k]), Bits(want[i].move[k]));
            EXPECT_EQ(Bits(got.look[k]), Bits(want[i].look[k]));
            EXPECT_EQ(Bits(got.pointer[k]), Bits(want[i].pointer[k]));
        }
        ASSERT_EQ(got.pointerEvents.size(), want[i].pointerEvents.size());
        for (size_t e = 0; e < got.pointerEvents.size(); ++e) {
            EXPECT_EQ(got.pointerEvents[e].type, want[i].pointerEvents[e].type);
            EXPECT_EQ(got.pointerEvents[e].position, want[i].pointerEvents[e].position);
        }
        EXPECT_EQ(got.screenPresses, want[i].screenPresses);
        EXPECT_EQ(got.lastDevice, want[i].lastDevice);
        eng::LoadReading r;
        // The reading starts at its defaults and takes the recorded values here. The expected
        // progress is computed with the same expression as in Recorded, so its bits must be equal
        // and no tolerance is needed.
        p->Observe(0, "Scene 1", r);
        EXPECT_EQ(Bits(r.progress), Bits(0.3f * static_cast<float>(i)));
        EXPECT_EQ(r.state, i == 2 ? eng::LoadReading::State::Prepared : eng::LoadReading::State::Preparing);
    }
    float delta = 0.f;
    // A fourth Next finds no frame and returns false. It must not be counted as played either, so
    // the count stays at 3.
    EXPECT_FALSE(p->Next(delta));
    EXPECT_EQ(p->played(), 3u);
}

// Parse takes no build or content and so accepts a sound file from anywhere; comparing them is a
// separate step, Mismatch. It gives an empty string when both agree, and for a build that differs
// a message naming the recorded build and the running one.
TEST(Replay, AFileOfAnotherBuildOrOtherContentIsNamedAsSuch) {
    std::string error;
    auto p = app::ReplayPlayer::Parse(Recorded(), "made", error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->Mismatch("b0ba", "c0ffee"), "");
    const std::string build = p->Mismatch("d00d", "c0ffee");
    EXPECT_NE(build.find("another build"), std::string::npos) << build;
    EXPECT_NE(build.find("b0ba"), std::string::npos) << build;
    EXPECT_NE(build.find("d00d"), std::string::npos) << build;
    const std::string content = p->Mismatch("b0ba", "beef");
    EXPECT_NE(content.find("other game content"), std::string::npos) << content;
}

TEST(Replay, DamagedChangedOrHostileFilesAreRefusedWithTheReason) {
    const std::string good = Recorded();
    const std::string body = Body(good);
    // The fixed seed gives the same junk on every run, so a failure can be repeated. Each cast
    // keeps the low eight bits of a number, so zero bytes and line ends can occur in it.
    std::mt19937 rng(7);
    std::string junk(3000, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    struct Case {
        const char* what;
        std::string text;
        const char* error;
        app::ReplayLimits limits = {};
    };
    app::ReplayLimits fewRecords;
    // Frame 0 alone has two buttons, a movement, a look and more, so a limit of two records is
    // passed within the first frame.
    fewRecords.maxRecordsPerFrame = 2;
    app::ReplayLimits oneFrame;
    oneFrame.maxFrames = 1;
    app::ReplayLimits small;
    // The digest and the check hash take 64 characters each, 128 together, so any finished
    // recording is over this limit.
    small.maxFileBytes = 100;
    // Most cases edit one record and seal the file again; the first leaves the old check line to
    // show that the hash catches a change. Floats are written as the hex of their bits: 3f800001
    // is the next float above 1, bf000000 is -0.5 and 40000000 is 2. Where a line is put before an
    // existing one, the old values are left behind on an "x" line. The parser must report the bad
    // record above it and not that leftover.
    const Case cases[] = {
        {"changed after recording", Replace(good, "Sprint", "Sprunt"), "the check does not match"},
        {"not a recording", "GIF89a\n", "not a prankhouse recording"},
        {"binary junk", junk, "not a prankhouse recording"},
        {"empty", "", "not a prankhouse recording"},
        {"another format", Replace(good, "prankhouse-replay 1", "prankhouse-replay 2"),
         "another format version"},
        {"a movement that is not a number", Sealed(Replace(body, "\nm ", "\nm 7fc00000 00000000\nx ")),
         "a bad movement"},
        {"an endless look", Sealed(Replace(body, "\nl ", "\nl 7f800000 00000000\nx ")), "a bad look"},
        {"a frame longer than a second", Sealed(Replace(body, "\nf 3c888889", "\nf 3f800001")),
         "a bad frame delta"},
        {"a negative frame", Sealed(Replace(body, "\nf 3c888889", "\nf bf000000")), "a bad frame delta"},
        {"an unknown record", Sealed(Replace(body, "\nb h Sprint", "\nz h Sprint")), "an unknown record"},
        {"a button name with a control byte", Sealed(Replace(body, "b h Sprint", "b h Spr\x01int")),
         "a bad button"},
        {"the same button twice", Sealed(Replace(body, "b t Use", "b t Sprint")), "a button twice"},
        {"a screen of no size", Sealed(Replace(body, "\nq ", "\ns 00000000 00000000\nq ")),
         "a bad screen size"},
        {"a load reading out of range", Sealed(Replace(body, "\na 0 p 00000000", "\na 0 p 40000000")),
         "a bad load reading"},
        {"a line far too long", Sealed(Replace(body, "\nq ", "\nc " + std::string(5000, 'x') + "\nq ")),
         "longer than"},
        {"a record before any frame", Sealed(Replace(body, "\nf ", "\nm 00000000 00000000\nf ")),
         "a record before the first frame"},
        {"an end line that miscounts", Sealed(Replace(body, "end 3 ", "end 4 ")), "the end line counts 4"},
        {"a bad save entry", Sealed(Replace(body, "save Coins 120", "save Coins 99999999999")),
         "a bad save entry"},
        {"a bad seed", Sealed(Replace(body, "seed 42", "seed -1")), "a bad seed"},
        {"something after the check", good + "more\n", "something after the check line"},
        {"too many records in a frame", good, "too many records in one frame", fewRecords},
        {"too many frames", good, "more frames than a recording may hold", oneFrame},
        {"too large", good, "too large", small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The second argument is only the name used in messages. Each refusal must begin with it,
        // which the last check tests by asking rfind for a match at position 0.
        auto p = app::ReplayPlayer::Parse(c.text, "f.replay", error, c.limits);
        EXPECT_FALSE(p);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.rfind("replay f.replay: ", 0), 0u) << error;
    }
}

// Three frames are too few for a checkpoint, so no prefix of this file can be played. The longest
// one lacks only the final line end and must still be refused. A cut inside a line needs just some
// message, while a cut between lines must be called a cut.
TEST(Replay, AFileCutOffBeforeItsFirstCheckpointIsRefusedWhereverItIsCut) {
    const std::string good = Recorded();
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        auto p = app::ReplayPlayer::Parse(good.substr(0, n), "cut", error);
        ASSERT_FALSE(p) << "cut at " << n;
        ASSERT_FALSE(error.empty());
        // Cut at a line's end after the first line: it says so.
        if (n > good.find('\n') + 1 && good[n - 1] == '\n') {
            EXPECT_NE(error.find("cut off"), std::string::npos) << "cut at " << n << ": " << error;
        }
    }
}

namespace {

// A recording of `frames` frames, each with a movement of its own (frame i moves by i / 1000).
std::string RecordedFrames(int frames) {
    const std::string path = TempFile("frames");
    eng::World w;
    app::ReplayRecorder rec;
    std::string error;
    EXPECT_TRUE(rec.Open(path, Start(), error)) << error;
    for (int i = 0; i < frames; ++i) {
        w.Frame(1.f / 60.f);
        in::FrameInput f;
        // The count starts at 1, giving 0.001, 0.002 and so on. No movement is zero and no two are
        // equal, so each frame has its own "m" line and a frame that is skipped, repeated or out
        // of order shows in the values.
        f.move = {static_cast<float>(i + 1) / 1000.f, 0.f};
        rec.Frame(w, f);
    }
    EXPECT_TRUE(rec.Finish("captured", kDigest, error)) << error;
    std::string text = ReadAll(path);
    std::filesystem::remove(path);
    return text;
}

// The movements a player gives, frame by frame.
std::vector<float> Played(app::ReplayPlayer& p) {
    // Next has to succeed before Frame is called, as it moves the player to the frame to be read.
    // This uses the player up: at the end Next returns false, so each check needs a freshly parsed
    // one.
    eng::World w;
    std::vector<float> out;
    float delta = 0.f;
    while (p.Next(delta)) {
        in::FrameInput f;
        p.Frame(w, f);
        out.push_back(f.move.x);
    }
    return out;
}

}  // namespace

// A run that ended badly leaves no end line: the file plays up to its last checkpoint, whose
// hash vouches for every byte before it; what comes after it is not played (nor trusted).
TEST(Replay, AFileCutOffPlaysUpToItsLastCheckpointAndNoFurther) {
    const std::string good = RecordedFrames(150);  // checkpoints before frames 61 and 121
    // Adding 1 steps from the line end to the "k". If nothing is found, npos + 1 wraps round to 0,
    // which the assertions below catch. The second search starts at the first "k", past its line
    // end, so it cannot find the same checkpoint again.
    const size_t k1 = good.find("\nk ") + 1;
    const size_t k2 = good.find("\nk ", k1) + 1;
    ASSERT_GT(k1, 0u);
    ASSERT_GT(k2, k1);
    ASSERT_EQ(good.find("\nk ", k2), std::string::npos);
    // These offsets are just past each checkpoint's line end, so a prefix of that length holds the
    // whole line.
    const size_t k1End = good.find('\n', k1) + 1, k2End = good.find('\n', k2) + 1;
    {
        std::string error;
        auto whole = app::ReplayPlayer::Parse(good, "whole", error);
        ASSERT_TRUE(whole) << error;
        EXPECT_FALSE(whole->cut());
        EXPECT_EQ(Played(*whole).size(), 150u);
    }
    // Cut anywhere from the first checkpoint on, the end and check lines included.
    for (size_t n = k1; n < good.size(); ++n) {
        std::string error;
        auto p = app::ReplayPlayer::Parse(good.substr(0, n), "cut", error);
        // A checkpoint counts only once its line end is there. A cut at k2End - 1 still plays 60
        // frames and one at k2End plays 120. It stays 120 up to the last byte, even when the end
        // line is complete but the check line is not.
        const uint64_t frames = n < k1End ? 0 : n < k2End ? 60 : 120;
        if (frames == 0) {
            ASSERT_FALSE(p) << "cut at " << n;
            EXPECT_NE(error.find("cut off"), std::string::npos) << error;
            EXPECT_NE(error.find("before its first checkpoint"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(p) << "cut at " << n << ": " << error;
        EXPECT_TRUE(p->cut());
        ASSERT_EQ(p->frameCount(), frames) << "cut at " << n;
        // The end line with "captured" may already be in the text, but without a complete check
        // line its outcome is not reported.
        EXPECT_TRUE(p->outcome().empty());
    }
    std::string error;
    // Searching 200 bytes on leaves some whole records after the second checkpoint. Keeping the
    // line end makes the cut fall cleanly between two frames.
    const std::string cut = good.substr(0, good.find("\nf ", k2End + 200) + 1);  // a few frames past k2
    auto p = app::ReplayPlayer::Parse(cut, "cut", error);
    ASSERT_TRUE(p) << error;
    const std::vector<float> moves = Played(*p);
    ASSERT_EQ(moves.size(), 120u);
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i], static_cast<float>(i + 1) / 1000.f) << i;

    // A change before the last checkpoint is found; one after it is not played.
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // "" when it plays its 120 frames
    };
    // The new digit always differs from the old one and the length stays the same. Offsets found
    // in `good` also hold here, because `cut` is a prefix of it.
    auto changedAt = [&](size_t at) {
        std::string s = cut;
        s[at] = s[at] == '0' ? '1' : '0';
        return s;
    };
    // Every frame has one movement, so the tenth match belongs to frame 10. Adding 3 passes the
    // line end, the "m" and the space to reach the first digit. Its 0.01 is 3c23d70a and becomes
    // 0c23d70a, still a valid number, so only the hash can tell.
    size_t inFrame10 = 0;
    for (int i = 0; i < 10; ++i) inFrame10 = cut.find("\nm ", inFrame10 + 1);
    inFrame10 += 3;
    const size_t pastK2 = cut.find("\nm ", k2End) + 3;
    const Case cases[] = {
        {"a movement changed in frame 10", changedAt(inFrame10), "the check does not match"},
        {"a movement changed after the last checkpoint", changedAt(pastK2), ""},
        {"a checkpoint changed", changedAt(k2 + 2), "the check does not match"},
        {"a checkpoint cut short", cut.substr(0, k2 + 10) + "\n" + cut.substr(k2End), "a bad checkpoint"},
        {"a record after a checkpoint", cut.substr(0, k2End) + "m 3f800000 00000000\n" + cut.substr(k2End),
         "a record after a checkpoint"},
        {"a checkpoint twice", cut.substr(0, k2End) + cut.substr(k2, k2End - k2) + cut.substr(k2End),
         "a bad checkpoint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto q = app::ReplayPlayer::Parse(c.text, "changed", why);
        // An empty message marks the one case that must play. It still gives 120 frames because
        // its change lies past the second checkpoint.
        if (*c.error == '\0') {
            ASSERT_TRUE(q) << why;
            EXPECT_EQ(q->frameCount(), 120u);
        } else {
            EXPECT_FALSE(q);
            EXPECT_NE(why.find(c.error), std::string::npos) << why;
        }
    }
}
