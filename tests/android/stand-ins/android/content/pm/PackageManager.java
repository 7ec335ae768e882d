package android.content.pm;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public abstract class PackageManager {
    public static class NameNotFoundException extends Exception {
        private static final long serialVersionUID = 1;
    }
    public abstract PackageInfo getPackageInfo(String packageName, int flags)
            throws NameNotFoundException;
}
