// BackFromPhotoViewerProtocol: what the photo viewer tells the screen that
// opened it when the user goes back: the index of the photo shown last.
#pragma once

class BackFromPhotoViewerProtocol {
public:
    virtual ~BackFromPhotoViewerProtocol() = default;
    virtual void backFromImageIndex(int index) { (void)index; }
};
