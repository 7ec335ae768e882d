package android.util;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public final class Log {
    public static int d(String tag, String msg) { return 0; }
    public static int w(String tag, String msg, Throwable tr) { return 0; }
    public static int e(String tag, String msg, Throwable tr) { return 0; }
}
