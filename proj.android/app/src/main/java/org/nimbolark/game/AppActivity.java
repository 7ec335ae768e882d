package org.nimbolark.game;

import android.content.Intent;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import org.libsdl.app.SDLActivity;

// The app's activity. SDL's activity creates the surface, runs the game's loop (SDL_main in
// libnimbolark) on its own thread and hands it the touches, the keys (the back key among them)
// and the pauses and resumes of the life cycle. This one unpacks the assets where the game
// reads them and answers the six static "()V" calls of the native library: adverts and pages.
public class AppActivity extends SDLActivity {
    private static final String TAG = "AppActivity";
    private static AppActivity current;

    private static final String RATE_PAGE = "https://nimbolark.example.org/rate";
    private static final String MORE_APPS_PAGE = "https://nimbolark.example.org/games";
    private static final String COMMUNITY_PAGE = "https://nimbolark.example.org/community";
    private static final String NEWS_PAGE = "https://nimbolark.example.org/news";

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        current = this;
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "nimbolark"};
    }

    // The game's command line: the unpacked assets and the progress in the app's own files.
    @Override
    protected String[] getArguments() {
        File game = new File(getFilesDir(), "game");
        try {
            unpackAssets(game);
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the assets into " + game, e);
        }
        File progress = new File(getFilesDir(), "progress.sqlite");
        return new String[] {"--res", game.getPath(), "--save", progress.getPath()};
    }

    // The APK's assets (the res folder) as files under `game`/res, once for each install of the
    // app: the marker is named after the install's time.
    private void unpackAssets(File game) throws IOException {
        long installed = 0;
        try {
            installed = getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            Log.w(TAG, "no install time: the assets are unpacked again", e);
        }
        File marker = new File(game, "unpacked-" + installed);
        if (marker.exists()) return;
        deleteTree(game);
        copyAssets(getAssets(), "", new File(game, "res"));
        if (!marker.createNewFile()) throw new IOException("cannot write " + marker);
    }

    private static void copyAssets(AssetManager assets, String path, File to) throws IOException {
        String[] children = assets.list(path);
        if (children == null || children.length == 0) {
            to.getParentFile().mkdirs();
            try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
                byte[] buffer = new byte[65536];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        for (String child : children)
            copyAssets(assets, path.isEmpty() ? child : path + "/" + child, new File(to, child));
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null)
            for (File child : children) deleteTree(child);
        file.delete();
    }

    private static void openPage(String page) {
        final AppActivity activity = current;
        if (activity == null) return;
        activity.runOnUiThread(
                () -> activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(page))));
    }

    // Advert requests: the advert network is wired in here; without one they only log.
    public static void loadInterstital() { Log.d(TAG, "loadInterstital"); }
    public static void showInterstital() { Log.d(TAG, "showInterstital"); }

    public static void showRateApp() { openPage(RATE_PAGE); }
    public static void showMoreApps() { openPage(MORE_APPS_PAGE); }
    public static void showFacebook() { openPage(COMMUNITY_PAGE); }
    public static void showTwsiter() { openPage(NEWS_PAGE); }
}
