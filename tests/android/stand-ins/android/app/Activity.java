package android.app;

// Stands in for Android's class: the members AppActivity uses, for compiling it off Android.
public class Activity extends android.content.Context {
    protected void onCreate(android.os.Bundle savedInstanceState) {}
    protected void onDestroy() {}
    public final void runOnUiThread(Runnable action) { action.run(); }
    public void startActivity(android.content.Intent intent) {}
}
