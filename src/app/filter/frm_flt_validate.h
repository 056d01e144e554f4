#pragma once
// 过滤校验 of the main window's filter set: why each bet of a source (a typed
// single bet or a past draw, the current bet file, the bets the last filter
// run removed, the draws of an issue range) would be kept or removed, filter
// by filter and line by line, in the report page "~FltCheck.htm".
//
// The main window keeps one such window, made on first use of its four
// actions (单注校验, 过滤前校验, 被滤除注校验, 历史开奖校验) and raised
// again afterwards; closing it deletes the report page. Shown again, or open
// while the user chooses another lottery or changes its draws, it follows the
// current lottery (TKeptWindow).

#include "app/common/kept_window.h"
#include "app/filter/frm_flt_validate_base.h"

namespace vek {

class TFilterFactoryBase;

class TfrmFltValidate : public TfrmFltValidateBase, public TKeptWindow {
    Q_OBJECT
public:
    explicit TfrmFltValidate(QWidget* parent = nullptr);

    // The set to validate (not owned); null validates an empty set.
    TFilterFactoryBase* FilterSet = nullptr;

    // The main window's window, made with `mainWindow` as its parent on first
    // use; null when it was never made (or was destroyed).
    static TfrmFltValidate* Existing();
    static TfrmFltValidate* Instance(QWidget* mainWindow);

protected:
    bool Validate(bool showAll, std::string& result) override;
    void done(int r) override;
    // The lists and the bet box of the lottery now; the report was made from
    // the draws or bets before and goes with them.
    void FollowLottery() override;
};

}  // namespace vek
