package brenvo.util;

import mjson.Json;
import velmora.common.JsonTrees;

/** Builds mjson trees for the strict reader; numbers keep the text they were read from. */
final class MjsonTrees implements JsonTrees<Json> {
    static final MjsonTrees INSTANCE = new MjsonTrees();

    private MjsonTrees() {}

    @Override
    public Json object() {
        return Json.object();
    }

    @Override
    public Json array() {
        return Json.array();
    }

    @Override
    public Json string(String value) {
        return Json.make(value);
    }

    @Override
    public Json number(String text) {
        return new TextNumber(text);
    }

    @Override
    public Json bool(boolean value) {
        return Json.make(value);
    }

    @Override
    public Json nil() {
        return Json.nil();
    }

    @Override
    public boolean has(Json object, String key) {
        return object.has(key);
    }

    @Override
    public void put(Json object, String key, Json value) {
        object.set(key, value);
    }

    @Override
    public void add(Json array, Json value) {
        array.add(value);
    }
}
