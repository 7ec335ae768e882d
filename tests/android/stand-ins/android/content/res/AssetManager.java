package android.content.res;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public final class AssetManager {
    public String[] list(String path) throws java.io.IOException { return new String[0]; }
    public java.io.InputStream open(String fileName) throws java.io.IOException { return null; }
}
