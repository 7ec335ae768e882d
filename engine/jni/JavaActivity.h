#pragma once
// The app's Java side, seen without the Java native interface's headers: where no Java VM was
// handed over (the desktop, the browser) nothing is there and every call says so.

namespace engine::java {

bool hasVM();
// Calls a static "()V" method of a class given by its slash-separated path, clearing any Java
// exception it throws; false when there is no VM or the class or method cannot be found.
bool callStaticVoid(const char* className, const char* method);

} // namespace engine::java
