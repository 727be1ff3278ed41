#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

#include "report/pdf_picture.h"

namespace zelmor {

// The fonts and pictures every report draws with, loaded once from the program's resources and
// handed to the PDF worker as an immutable value shared by pointer.
class PdfAssets {
public:
    // Regular, then Bold.
    std::vector<QByteArray> fonts;
    // (asset key, decoded picture): the red logo, then one picture per instrument kind.
    std::vector<std::pair<std::string, PdfPicture>> pictures;

    // The asset keys, in loading order.
    static std::vector<std::string> pictureKeys();
    // Reads the fonts and pictures from the resources. Throws StateError when a font is missing.
    static PdfAssets load();
};

// getImageFromAssetIsolate: the first loaded picture of that key, else the transparent
// placeholder.
PdfPicture getImageFromAssetIsolate(const PdfAssets& assets, const std::string& assetPath);

}  // namespace zelmor
