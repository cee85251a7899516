#pragma once
// A choice list that tells when the operator drops it down.
#include <QComboBox>
#include <functional>

namespace platform {

class ComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

}  // namespace platform
