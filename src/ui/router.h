#pragma once

#include "services/navigation.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

#include <functional>
#include <memory>

// Makes the page for a route name and its arguments; null for an unknown route.
using PageFactory = std::function<QWidget *(const QString &route, const QVariantMap &args)>;

// One stack of screens: the top-level one (id 0) or a section's nested navigator. Pages that are
// covered stay alive; a page taken off the stack is deleted with its controller.
class StackNavigator final : public QStackedWidget {
    Q_OBJECT
public:
    StackNavigator(int id, PageFactory factory, QWidget *parent = nullptr);
    ~StackNavigator() override;

    int id() const { return m_id; }

    QCoro::Task<QVariant> push(QString route, QVariantMap args);
    void replace(const QString &route, const QVariantMap &args);
    void replaceAll(const QString &route, const QVariantMap &args);
    void pop(const QVariant &result);

    int depth() const { return int(m_entries.size()); }
    QString currentRoute() const;
    QWidget *currentPage() const;
    QStringList routes() const;

signals:
    void routeChanged(const QString &route);

private:
    struct ResultSlot;
    struct Entry {
        QString route;
        QPointer<QWidget> page;
        std::shared_ptr<ResultSlot> result;
    };
    Entry makeEntry(const QString &route, const QVariantMap &args);
    void finish(Entry &entry, const QVariant &result);
    void replaceWith(QList<Entry> &old, const QString &route, const QVariantMap &args);
    void showTop();

    int m_id;
    PageFactory m_factory;
    QList<Entry> m_entries;
};

// The console's navigation: the top-level stack plus the nested navigators that sections register.
class Router final : public QObject, public Navigation {
    Q_OBJECT
public:
    explicit Router(QObject *parent = nullptr);
    ~Router() override;

    void registerNavigator(StackNavigator *navigator);
    StackNavigator *navigator(int id) const;

    QCoro::Task<QVariant> toNamed(QString route, QVariantMap args = {}, int id = 0) override;
    void offNamed(const QString &route, const QVariantMap &args = {}, int id = 0) override;
    void offAllNamed(const QString &route, const QVariantMap &args = {}, int id = 0) override;
    void back(const QVariant &result = {}, int id = 0) override;

private:
    QHash<int, QPointer<StackNavigator>> m_navigators;
};
