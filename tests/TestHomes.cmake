# Every test runs with a home and XDG folders of its own under the build tree
# (test-homes/<test>), so that a test run on a user's machine neither reads
# nor writes the user's program folder ($XDG_DATA_HOME/quorva-lotto) or
# settings (Qt's QtProject.conf among them). Every add_test of the project is
# followed by vek_test_home(<test>); the test test_homes_leave_home_alone
# checks that none is missed.

set(VEK_TEST_HOMES ${CMAKE_BINARY_DIR}/test-homes)

function(vek_test_home test)
  set(root ${VEK_TEST_HOMES}/${test})
  file(MAKE_DIRECTORY ${root}/home ${root}/runtime)
  # Qt takes a runtime folder only when nobody else may enter it.
  file(CHMOD ${root}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # Modifications rather than ENVIRONMENT: a test's own ENVIRONMENT, set
  # before or after, keeps these.
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
    HOME=set:${root}/home
    XDG_DATA_HOME=set:${root}/home/.local/share
    XDG_CONFIG_HOME=set:${root}/home/.config
    XDG_CACHE_HOME=set:${root}/home/.cache
    XDG_STATE_HOME=set:${root}/home/.local/state
    XDG_RUNTIME_DIR=set:${root}/runtime)
  # The check that reruns a test under an empty home holds the lock of the
  # test it reruns, so the two never share a folder at the same time.
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK test-home:${test})
endfunction()
