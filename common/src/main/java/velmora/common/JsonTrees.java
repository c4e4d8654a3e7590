package velmora.common;

/**
 * How {@link StrictJson} builds the values it reads, so each program keeps its own tree
 * types (the installer mjson's, the publishing tool plain maps and lists) while the
 * reading rules stay in one place.
 *
 * @param <V> the type of a value in the tree
 */
public interface JsonTrees<V> {
    V object();

    V array();

    V string(String value);

    /** A number, given as the text it had in the document (already checked against JSON's grammar). */
    V number(String text);

    V bool(boolean value);

    V nil();

    /** Whether {@code object} already holds {@code key}; the reader refuses a key twice. */
    boolean has(V object, String key);

    void put(V object, String key, V value);

    void add(V array, V value);
}
