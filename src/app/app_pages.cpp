#include "app/app_pages.h"

#include "app/window_util.h"
#include "pages/page_widget.h"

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
        Q_UNUSED(args)
        if (route == QLatin1String("/"))
            return new MainPlaceholderPage;
        return nullptr;
    };
}
