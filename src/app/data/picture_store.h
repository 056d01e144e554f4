#pragma once
// Pictures kept in the encrypted stores (the splash picture, the print
// dialog's pictures, advertisement banners), decoded for the screen. The
// engine keeps and checks the bytes; decoding is Qt's.

#include <QImage>

#include <string_view>

namespace vek {

class TDBIniFile;

// The JPEG picture stored under (section, ident). False when the value is
// empty or does not decode as a JPEG picture; `picture` is then unchanged.
bool ReadPicture(const TDBIniFile& ini, std::string_view section, std::string_view ident, QImage& picture);
// The same; the splash window, the print dialog and the banner use it.
bool ReadImage(const TDBIniFile& ini, std::string_view section, std::string_view ident, QImage& picture);
// A picture of section "image" of the user store (the about box's pictures);
// false while the user store is not open.
bool LoadPicture(std::string_view name, QImage& picture);

}  // namespace vek
