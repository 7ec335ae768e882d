package android.os;

// Stands in for Android's class, for compiling AppActivity off Android.
public final class Bundle {}
