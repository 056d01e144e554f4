#include "chip/result_file_view.h"

#include "chip/chip_result.h"
#include "common/errors.h"
#include "common/file_util.h"

namespace vek {

std::unique_ptr<TChipFileView> OpenResultFileView(const std::string& file, std::string* error) {
    if (!FileExists(file)) {
        if (error) *error = TChipResult::kNoResultText;
        return nullptr;
    }
    try {
        return std::make_unique<TChipFileView>(file);
    } catch (const FileError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace vek
