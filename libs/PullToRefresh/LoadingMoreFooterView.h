#pragma once
// The footer a paged list hangs under its rows while more pages may come: a centred
// "loading more" line and a spinning indicator.
#include "views/View.h"

class LoadingMoreFooterView : public kit::View {
public:
    explicit LoadingMoreFooterView(const QRectF& frame);
};
