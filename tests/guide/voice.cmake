# Voice prompt timing, the prompts heard again and the manoeuvre panel, with a sound
# pipeline on a hand clock.
list(APPEND guide_test_sources SoundDouble.cpp VoiceTimingTest.cpp VoiceDriveTest.cpp ManualVoiceSpeakTest.cpp
     SimpleGuideTimingTest.cpp)
list(APPEND guide_test_deps pellox_engine_sound)
