# Accounts: the keychain, the local account store and the current user, each case on a
# device folder of its own; the account client against the reference server's account
# services over HTTPS (the content services' server, whose dataset holds the seed accounts).
list(APPEND userdata_test_sources
  account/AccountCase.cpp account/KeychainTest.cpp account/AccountStoreTest.cpp
  account/AccountServerCase.cpp account/AccountServiceTest.cpp account/AccountMergeTest.cpp)
list(APPEND userdata_test_deps pellox_platform_keychain pellox_support_edbfixture pellox_refserver_control
     pellox_engine_config pellox_support_accounts)
# The reference server on a state folder, as scripts/app runs it: accounts and user data
# from one run to the next.
add_test(NAME refserver_account_state
  COMMAND /usr/bin/python3 -m unittest refserver_state_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(refserver_account_state PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONDONTWRITEBYTECODE=1" TIMEOUT 120)
# The server's answers to a renewal: why a refresh token no longer renews, kept across a
# restart on a state folder, and a reuse window it cannot start with.
add_test(NAME refserver_account_tokens
  COMMAND /usr/bin/python3 -m unittest refserver_tokens_test
  WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(refserver_account_tokens PROPERTIES
  ENVIRONMENT "PELLOX_SAMPLECITY=${PELLOX_SAMPLECITY_DIR};PYTHONDONTWRITEBYTECODE=1" TIMEOUT 120)
