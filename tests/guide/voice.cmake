# Voice prompt timing, the prompts heard again and the manoeuvre panel, with a sound
# pipeline on a hand clock: on the timing alone, and through the guidance thread on the
# sample city's short route.
list(APPEND guide_test_sources SoundDouble.cpp VoiceWindow.cpp VoiceTimingTest.cpp VoiceDriveTest.cpp
     ManualVoiceSpeakTest.cpp SimpleGuideTimingTest.cpp GuidanceVoiceTest.cpp)
list(APPEND guide_test_deps pellox_engine_sound)
