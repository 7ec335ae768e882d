package nimbolark.test;

import java.util.HashMap;
import java.util.Map;

// Stands in for the app's activity: counts the calls of each request. It has no showRateApp, so
// a missing method can be tried too.
public class CountingActivity {
    private static final Map<String, Integer> calls = new HashMap<>();

    private static void count(String name) { calls.merge(name, 1, Integer::sum); }

    public static int callsOf(String name) { return calls.getOrDefault(name, 0); }

    public static void loadInterstital() { count("loadInterstital"); }
    public static void showInterstital() { count("showInterstital"); }
    public static void showMoreApps() { count("showMoreApps"); }
    public static void showFacebook() { count("showFacebook"); }
    public static void showTwsiter() { count("showTwsiter"); }
}
