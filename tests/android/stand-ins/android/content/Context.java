package android.content;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public abstract class Context {
    public java.io.File getFilesDir() { return new java.io.File("."); }
    public android.content.res.AssetManager getAssets() { return null; }
    public android.content.pm.PackageManager getPackageManager() { return null; }
    public String getPackageName() { return ""; }
}
