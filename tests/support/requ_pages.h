#pragma once

// Applications for the tests of the application screens, and a fake backend script that answers
// GetRequByShop with them page by page.

#include "fake_backend.h"

#include <QString>

#include "qcart.pb.h"

class TestEnv;

// Signs env's session in as staff member 42 "小周" of merchant sid ("仁心大药房"; 0 is the
// platform) with the rights string acl.
void signInStaff(TestEnv &env, qint64 sid, const QString &acl = QStringLiteral("1"));

// The n-th application: status and flow cycle through ten kinds, every status and the flows that
// go with it ({2,3}, {1,2}, {2,2}, {10,1}, {20,0}, {30,3}, {31,2}, {0,1}, {32,4}, {2,4}).
qcart::RequInfo sampleRequ(int n);

// Pages of the request's size out of total applications (all of the first kind when uniform);
// past the end Code 5 "无申请单".
FakeBackend::Handler requPages(int total, bool uniform = false);
