// TImage: shows a JPEG picture stored in the description, sized to it at the form's scale and
// smoothly resized to that size, with a cursor and a click event.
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
    // A link when clicking it does something, else a picture; its name is its caption.
    long AccessibleRole() const override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void CreateParams(TCreateParams& params) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AdjustSize();
    // The picture at the size it is shown, made when that size changes.
    const TDecodedImage& Shown(int width, int height);
    TDecodedImage FPicture;
    TDecodedImage FShown;
    int FScaleM = 1, FScaleD = 1;
    bool FAutoSize = false;
    bool FPressed = false;
};
