// TImage: shows a JPEG picture stored in the description, sized to it, with a cursor and a
// click event.
#pragma once
#include <vector>

#include "Controls.h"
#include "Jpeg.h"

class TImage : public TControl {
public:
    using TControl::TControl;

    // Decodes and shows a JPEG stream; with AutoSize the image takes the picture's size.
    void LoadJpeg(const std::vector<unsigned char>& data);
    const TDecodedImage& Picture() const { return FPicture; }
    void ScaleBy(int m, int d) override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AdjustSize();
    TDecodedImage FPicture;
    bool FAutoSize = false;
    bool FPressed = false;
};
