#pragma once

// The desktop's image picker with the files a host test chose, one answer per call (none left:
// cancelled); each answer is prepared the way the file dialog's picks are (fitted, re-encoded on a
// worker, or answered as it is when the options ask for the untouched files), so the app receives
// what it would from a person's choice.
#include "core/io/picker/ImagePicker.h"
#include "core/io/picker/PreparedImage.h"

#include <deque>
#include <vector>

namespace vrex::host::testing {

class PreparedImagePicker final : public ImagePicker {
public:
    std::deque<QStringList> answers;
    std::vector<ImagePickOptions> asked;

    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions options) override
    {
        asked.push_back(options);
        QStringList chosen;
        if (!answers.empty()) {
            chosen = answers.front();
            answers.pop_front();
        }
        if (chosen.isEmpty()) co_return QStringList();
        chosen = limitedImageChoice(chosen, options.limit);
        if (options.untouched) co_return untouchedImageFiles(chosen);
        const PreparedImageFiles prepared = co_await prepareImageFiles(chosen, options.maxSize, options.jpegQuality);
        co_return QStringList(prepared.files);
    }
};

}  // namespace vrex::host::testing
