#pragma once

#include "core/io/picker/ImagePicker.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace vrex::testing {

// Answers the files the test chose, one answer per pick (none left: the user cancelled), and keeps
// the options of every pick. Installed in the test's place of the system's picker:
//
//   picker = std::make_shared<ScriptedImagePicker>();
//   ImagePicker::install(picker);
//   picker->answers = {{first}, {second, third}};
class ScriptedImagePicker final : public ImagePicker {
public:
    std::deque<QStringList> answers;
    std::vector<ImagePickOptions> asked;

    QCoro::Task<QStringList> pickImages(QWidget*, ImagePickOptions options) override
    {
        asked.push_back(options);
        QStringList answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
};

}  // namespace vrex::testing
