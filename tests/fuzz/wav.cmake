# Only the WAVE container of the audio library (the rest stands on ALSA).
pellox_fuzzer(fuzz_wav
  SOURCES WavFuzz.cpp ../../src/platform/audio/Wav.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/wav)
