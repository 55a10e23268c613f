// What the window tests share: finding a control by its name and running a
// handler by its name, as scripts drive the window.
#pragma once
#include <QObject>
#include <QString>
#include <QtTest>

template <typename T>
T *Find(QObject *form, const char *name) {
  return form->findChild<T *>(QString::fromLatin1(name));
}

inline void Invoke(QObject *form, const char *handler) {
  QVERIFY(QMetaObject::invokeMethod(form, handler));
}
