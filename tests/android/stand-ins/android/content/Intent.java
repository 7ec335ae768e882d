package android.content;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public Intent(String action, android.net.Uri uri) {}
}
