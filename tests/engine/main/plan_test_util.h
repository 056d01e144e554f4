#pragma once
// The main window's objects a plan travels through, for the tests that save
// and load plans.

#include "engine/chip/vek_chip.h"
#include "engine/filter/filter_factory.h"
#include "engine/main/chip_panel.h"
#include "engine/main/filter_area.h"
#include "engine/main/plan.h"
#include "main_test_util.h"

namespace vek::maintest {

struct Window {
    explicit Window(const ProgramDir& dir, const TLotteryInfo& lottery = Ssq()) : chip(lottery, dir.File("~CurTZ.vek")) {
        target.Panel = &panel;
        target.Chip = &chip;
        target.Area = &area;
        target.Set = &set;
        target.CurTZFile = dir.File("~CurTZ.vek");
    }
    TChipPanel panel;
    TVekChip chip;
    TFilterArea area;
    TFilterFactory set;
    TPlanTarget target;
};

}  // namespace vek::maintest
