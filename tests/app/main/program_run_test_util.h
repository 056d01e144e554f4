#pragma once
// Helpers of the tests that drive the program window in a program folder of
// their own, on top of the shared window-test helpers: starting a shown run,
// fixture files.

#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../filter/condition_dialog_test_util.h"

namespace vek::runtest {

using test::Click;
using test::ReadAll;
using test::Shot;
using test::WhenModal;
using test::WriteFile;

// Starts a run in `folder` and shows its window; the start-up upgrade check
// is left to the tests that want it. Null when the run did not start.
inline TfrmMain* StartShown(TProgramRun& run, const std::string& folder) {
    TfrmMain* main = test::StartMainWindow(run, folder, QSize());
    if (!main) return nullptr;
    main->show();
    if (!QTest::qWaitForWindowExposed(main)) return nullptr;
    main->findChild<QTimer*>(QStringLiteral("Timer2"))->stop();
    return main;
}

}  // namespace vek::runtest
