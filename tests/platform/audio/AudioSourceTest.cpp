/*
 * Checks the playback state of an audio source without listening to any sound: position, looping,
 * one-shots, counters, and what activation or a lost clip does to them. Tests change the source,
 * run engine frames of a fixed length and read the state back, so the expected positions follow
 * from frames times seconds, time scale and pitch. Most clips here have only a length and no
 * samples, as playback state needs no more.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace lanesplit {
namespace {

class AudioPlayback : public ::testing::Test {
protected:
    // The engine comes first because the object is made in its scene, and the clips come before
    // the source because its set-up takes the address of idle.
    Engine engine;
    AudioClip idle{"idle", 2.0f};
    AudioClip click{"click", 0.08f};
    GameObject& bike = engine.scene().createObject("bike");
    AudioSource& source = bike.addComponent<AudioSource>([this](AudioSource& s) {
        // Switched off during set-up, since it is on by default and the source would otherwise be
        // playing before a test calls play().
        s.playOnAwake = false;
        s.setClip(&idle);
    });

    void frames(int count, float seconds = 0.05f) {
        for (int i = 0; i < count; ++i) engine.runFrame(seconds);
    }
};

TEST_F(AudioPlayback, PositionAdvancesWithScaledTimeTimesPitch) {
    struct Row {
        float pitch;
        float timeScale;
        int frames;
        float expected;  // seconds into the clip
    };
    const Row rows[] = {
        {1.0f, 1.0f, 10, 0.5f},   // real speed
        {2.0f, 1.0f, 10, 1.0f},   // double pitch runs twice as fast
        {1.0f, 0.5f, 10, 0.25f},  // slow motion slows the sound
        {0.0f, 1.0f, 10, 0.0f},   // pitch 0 holds it
    };
    for (const Row& row : rows) {
        source.pitch = row.pitch;
        engine.time().setTimeScale(row.timeScale);
        // play() starts again from the beginning, so no row inherits the position of the row
        // before. Ten frames of 0.05 s are 0.5 s, and even at double pitch the 2 s clip doesn't
        // end.
        source.play();
        frames(row.frames);
        EXPECT_NEAR(source.time, row.expected, 1e-4f) << row.pitch << " " << row.timeScale;
        EXPECT_TRUE(source.isPlaying());
    }
}

TEST_F(AudioPlayback, ANonLoopingClipStopsAtItsEndALoopingOneWraps) {
    source.play();
    frames(7, 0.25f);  // 1.75 s of a 2 s clip (quarter seconds add up exactly)
    EXPECT_TRUE(source.isPlaying());
    // The eighth quarter second lands on exactly 2.0 s, so reaching the end already counts as
    // finished, and the position goes back to 0.
    frames(1, 0.25f);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time, 0.0f);

    source.loop = true;
    source.play();
    frames(50);  // 2.5 s: once round and 0.5 s into the second pass
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time, 0.5f, 1e-4f);
}

TEST_F(AudioPlayback, OneShotsOverlapTheClipAndAreListedWhileTheySound) {
    source.loop = true;
    source.play();
    source.playOneShot(&click, 0.8f);
    source.playOneShot(&click);
    ASSERT_EQ(source.oneShots().size(), 2u);
    EXPECT_FLOAT_EQ(source.oneShots()[0].volumeScale, 0.8f);
    frames(1);
    EXPECT_EQ(source.oneShots().size(), 2u);  // 0.05 s into a 0.08 s click
    // The second frame brings the clicks to 0.10 s, past their 0.08 s length.
    frames(1);
    EXPECT_TRUE(source.oneShots().empty());
    EXPECT_TRUE(source.isPlaying());  // the own clip sounds on
    EXPECT_EQ(source.clip(), &idle);
    // Counts one-shots started, not those sounding, so it stays at 2 after the list has emptied.
    EXPECT_EQ(source.oneShotCount(&click), 2);
    EXPECT_EQ(source.oneShotCount(&idle), 0);
}

TEST_F(AudioPlayback, OneShotsHeldAtPitchZeroDoNotPileUp) {
    source.pitch = 0.0f;
    // Ids count up from 1. Twenty starts with the first four dropped leave ids 5 to 20, and at
    // pitch 0 none of them can end by itself.
    for (int i = 0; i < 20; ++i) source.playOneShot(&click);
    frames(100);
    ASSERT_EQ(source.oneShots().size(), AudioSource::kMaxOneShots);
    EXPECT_EQ(source.oneShots().front().id, 5);  // the four oldest made room
    EXPECT_EQ(source.oneShots().back().id, 20);
    source.pitch = 1.0f;
    // Two frames make 0.10 s, enough for the 0.08 s clicks to run out once the pitch is back.
    frames(2);
    EXPECT_TRUE(source.oneShots().empty());
}

TEST_F(AudioPlayback, ChangingTheClipStopsItStopEndsEverythingAndRewinds) {
    AudioClip high("high", 3.0f);
    source.play();
    frames(4);
    source.setClip(&idle);  // the same clip: keeps playing
    EXPECT_TRUE(source.isPlaying());
    source.setClip(&high);
    EXPECT_FALSE(source.isPlaying());
    source.playOneShot(&click);
    // The clip change ends only the source's own clip; the click started just above stays listed.
    source.setClip(&idle);  // one-shots sound on across a clip change
    EXPECT_EQ(source.oneShots().size(), 1u);
    source.play();
    frames(2);
    // The earlier click ran out during the two frames above, so a new one is needed for stop() to
    // have something to end.
    source.playOneShot(&click);
    source.stop();  // stops the one-shots too
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.oneShots().empty());
    EXPECT_FLOAT_EQ(source.time, 0.0f);
    // Neither stop() nor a clip change resets the counters: two calls to play() and two clicks
    // were made in this test.
    EXPECT_EQ(source.playCount(), 2);
    EXPECT_EQ(source.oneShotCount(&click), 2);
}

TEST_F(AudioPlayback, PlayOnAwakeFollowsActivationAndDeactivationSilences) {
    AudioSource& ambient = bike.addComponent<AudioSource>([this](AudioSource& s) {
        s.setClip(&idle);
        s.loop = true;
    });
    EXPECT_TRUE(ambient.isPlaying());  // play on awake is on by default
    ambient.playOneShot(&click);
    bike.setActive(false);
    EXPECT_FALSE(ambient.isPlaying());
    EXPECT_TRUE(ambient.oneShots().empty());
    // The call is dropped rather than kept for later; what starts the source again below is play
    // on awake.
    ambient.play();  // nothing plays on an inactive object
    EXPECT_FALSE(ambient.isPlaying());
    bike.setActive(true);
    EXPECT_TRUE(ambient.isPlaying());
    EXPECT_FALSE(source.isPlaying());  // play on awake off
}

TEST_F(AudioPlayback, ADestroyedClipEndsPlaybackAndCopiesShareTheClip) {
    // Five seconds long, so that the single frame run below can't end it and only its destruction
    // can.
    auto scratch = std::make_unique<AudioClip>("scratch", 5.0f);
    source.setClip(scratch.get());
    source.play();
    GameObject& copy = engine.scene().instantiate(bike);
    AudioSource* copied = copy.getComponent<AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->clip(), scratch.get());
    // On by default, so false here shows that the setting was copied from the original.
    EXPECT_FALSE(copied->playOnAwake);
    scratch.reset();
    frames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip(), nullptr);
}

TEST(AudioClip, LengthFollowsFromSamples) {
    // 44100 values in two channels are 22050 frames, which at 22050 frames a second last 1 s. A
    // negative length, as in the last check, becomes 0.
    AudioClip pcm("tone", std::vector<float>(44100, 0.25f), 2, 22050);  // 22050 frames of stereo
    EXPECT_FLOAT_EQ(pcm.length(), 1.0f);
    EXPECT_TRUE(pcm.hasSamples());
    EXPECT_FLOAT_EQ(AudioClip("bad", -3.0f).length(), 0.0f);
}

}  // namespace
}  // namespace lanesplit
