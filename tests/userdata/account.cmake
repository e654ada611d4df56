# Accounts: the keychain, the local account store and the current user, each case on a
# device folder of its own.
list(APPEND userdata_test_sources
  account/AccountCase.cpp account/KeychainTest.cpp account/AccountStoreTest.cpp)
list(APPEND userdata_test_deps pellox_platform_keychain pellox_support_edbfixture)
