package org.libsdl.app;

// Stands in for SDL's activity (from SDL's release, android-project): the members AppActivity
// overrides, for compiling it off Android.
public class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() { return new String[] {"SDL2", "main"}; }
    protected String[] getArguments() { return new String[0]; }
}
