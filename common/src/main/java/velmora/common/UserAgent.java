package velmora.common;

/** The user agent every request of ours sends, the check of a deployed service's included. */
public final class UserAgent {
    /** The system property that names the product's web address, and its default. */
    public static final String PRODUCT_PROPERTY = "brenvo.productUrl";

    public static final String DEFAULT_PRODUCT_URL = "https://velmora.example/";

    private UserAgent() {}

    /** "Velmora Brenvo (PRODUCT ADDRESS)". */
    public static String of(String productUrl) {
        return "Velmora Brenvo (" + productUrl + ")";
    }

    /** The user agent with the product's address of this process's system properties. */
    public static String fromSystemProperties() {
        String url = System.getProperty(PRODUCT_PROPERTY);
        return of(url == null || url.isBlank() ? DEFAULT_PRODUCT_URL : url.strip());
    }
}
