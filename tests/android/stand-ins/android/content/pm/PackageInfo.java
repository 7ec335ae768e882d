package android.content.pm;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public class PackageInfo {
    public long lastUpdateTime;
}
