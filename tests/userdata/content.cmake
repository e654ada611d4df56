# Content services against the reference server's content services on the sample city's
# content: identity and reports, pushed messages, notices, feedback, ads, the app list,
# contact values and the pictures the server hands out.
set(userdata_content_refserver_dir ${CMAKE_BINARY_DIR}/refserver/userdata_content)
pellox_refserver_fixture(userdata_content_refserver ${userdata_content_refserver_dir} SAMPLECITY)
list(APPEND userdata_test_sources
  content/ContentServerCase.cpp
  content/ContentRepliesTest.cpp
  content/PushMessageTest.cpp
  content/FeedbackTest.cpp
  content/UserRegisterTest.cpp
  content/AdvertisementTest.cpp
  content/NoticeTest.cpp
  content/AppStoreTest.cpp
  content/ContactTest.cpp
  content/SamplePicturesTest.cpp)
list(APPEND userdata_test_deps pellox_engine_net pellox_engine_config pellox_refserver_control
     pellox_support_edbfixture pellox_platform_graphics)
list(APPEND userdata_test_env "PELLOX_CONTENT_REFSERVER_DIR=${userdata_content_refserver_dir}"
     "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR}")
list(APPEND userdata_test_fixtures userdata_content_refserver)
