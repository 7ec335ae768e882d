package org.nimbolark.game;

import android.app.Activity;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

// The app's activity. The native library calls the six static methods below (signature "()V")
// for adverts and link pages.
public class AppActivity extends Activity {
    private static AppActivity current;

    private static final String RATE_PAGE = "https://nimbolark.example.org/rate";
    private static final String MORE_APPS_PAGE = "https://nimbolark.example.org/games";
    private static final String COMMUNITY_PAGE = "https://nimbolark.example.org/community";
    private static final String NEWS_PAGE = "https://nimbolark.example.org/news";

    static {
        System.loadLibrary("nimbolark");
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
    }

    private static void openPage(String page) {
        if (current == null) return;
        current.runOnUiThread(() -> current.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(page))));
    }

    // Advert requests: the advert network is wired in here; without one they only log.
    public static void loadInterstital() { Log.d("AppActivity", "loadInterstital"); }
    public static void showInterstital() { Log.d("AppActivity", "showInterstital"); }

    public static void showRateApp() { openPage(RATE_PAGE); }
    public static void showMoreApps() { openPage(MORE_APPS_PAGE); }
    public static void showFacebook() { openPage(COMMUNITY_PAGE); }
    public static void showTwsiter() { openPage(NEWS_PAGE); }
}
