#include "engine/chip/result_file_view.h"

#include "engine/chip/chip_result.h"
#include "engine/common/errors.h"
#include "engine/common/file_util.h"

namespace vek {

std::unique_ptr<TChipFileView> OpenResultFileView(const std::string& file, const TLotteryInfo& lottery,
                                                  std::string* error) {
    if (!FileExists(file)) {
        if (error) *error = IsFolder(file) ? FolderNotFileText(file) : TChipResult::kNoResultText;
        return nullptr;
    }
    try {
        return std::make_unique<TChipFileView>(file, lottery);
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace vek
