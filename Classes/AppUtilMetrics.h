#pragma once
// The helpers of AppUtil that work on views and measured text: row heights of the lists and the
// stack title bar.
#include "AppUtil.h"

#include <memory>

namespace kit {
class View;
}

namespace AppUtil {

// Row heights of the post and received-comment lists. Measured again at every call, and the
// measured parts are written into `record` itself ("weiboTextHeight", "weiboRTAreaHeight",
// "calculatedInfo"), where the cells read them: pass the list's own element, not a copy.
int calcHeightForWeibo(QVariantMap& record);
int calcHeightForMyComment(QVariantMap& record);

// The 35-point title bar on top of a stacked panel, as wide as `view` is now.
void initStackTitleBarAtView(const std::shared_ptr<kit::View>& view);
// Titles the bar built in `stackView`; does nothing when it has none.
void setStackTitle(const QString& title, const std::shared_ptr<kit::View>& stackView);

} // namespace AppUtil
