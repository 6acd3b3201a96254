#pragma once

// Builders for tests over the fake backend: answers with a Code, merchants and their pages, and a
// session that works for a merchant.

#include "fake_backend.h"

#include "qshop.pb.h"

#include <QString>

#include <string>

class TestEnv;

// An answer of type T with this Code and Msg.
template <class T>
T withCode(qint64 code, const std::string &msg = {})
{
    T r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

qshop::ShopInfo shopOf(qint64 id, const std::string &alias, const std::string &info = {});

// GetMyShop over `count` merchants with ids 1 to count and demo names, PageSize a page; a page
// after the last answers Code 4.
FakeBackend::Handler merchantPages(int count);

// Signs user uid in (account "13800000001") and works for merchant sid with the rights acl. An acl
// other than "" is scripted for GetACL, and every script is cleared afterwards.
void workAs(TestEnv &env, FakeBackend &backend, qint64 uid, qint64 sid, const QString &acl = {});
