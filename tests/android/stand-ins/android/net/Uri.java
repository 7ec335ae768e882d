package android.net;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public abstract class Uri {
    public static Uri parse(String uriString) { return null; }
}
