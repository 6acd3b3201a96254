#include "app/app_pages.h"

#include "app/window_util.h"
#include "controls/avatar_edit_widget.h"
#include "pages/page_widget.h"
#include "utils/crop.h"

namespace {

// The main window until its sections arrive.
class MainPlaceholderPage final : public PageWidget {
public:
    MainPlaceholderPage()
    {
        setObjectName(QStringLiteral("mainPage"));
        WindowUtil::setWindow(1600, 900);
    }
};

} // namespace

PageFactory appPages()
{
    return [](const QString &route, const QVariantMap &args) -> QWidget * {
        if (route == QLatin1String("/"))
            return new MainPlaceholderPage;
        if (route == Crop::kRoute)
            return new AvatarEditWidget(args);
        return nullptr;
    };
}
